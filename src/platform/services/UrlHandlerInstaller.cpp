/*
 * Registers a program as the current user's handler for one link scheme. Install writes a desktop
 * entry that starts the program with the link, then passes the existing mimeapps.list text through
 * WithDefault and writes the result back. WithDefault works on text alone and touches no file. The
 * entry goes first, so if it cannot be written the user's defaults are not changed.
 */
#include "platform/services/UrlHandlerInstaller.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/storage/DataFolder.h"

namespace dd {
namespace fs = std::filesystem;
namespace {

// A variable that is unset or holds a relative path gives way to the fallback under HOME, or under
// the current folder when HOME is unset or empty.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/" + fallback;
}

// Desktop entries quote arguments with double quotes and escape these inside them.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// DataFolder replaces a file by renaming a finished temporary over it, so a failed write does not
// leave half a mimeapps.list.
bool WriteText(const std::string& folder, const std::string& name, const std::string& text) {
  DataFolder out(folder);
  return out.EnsureExists() && out.Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

std::string UrlHandlerInstaller::WithDefault(const std::string& mimeapps) {
  std::istringstream in(mimeapps);
  std::ostringstream out;
  std::string line, section;
  bool placed = false;
  const std::string entry = std::string(kScheme) + "=" + kEntryName;
  while (std::getline(in, line)) {
    bool header = !line.empty() && line.front() == '[';
    // The next header ends the defaults section, so the entry goes in just before it. This has to
    // run before `section` takes the new header's value.
    if (header && section == "[Default Applications]" && !placed) {
      out << entry << "\n";
      placed = true;
    }
    if (header) section = line;
    // The scheme's old default gives way; everything else stays.
    if (section == "[Default Applications]" && line.rfind(std::string(kScheme) + "=", 0) == 0) continue;
    out << line << "\n";
  }
  // No header followed the defaults section: either it was the last one and the entry joins its
  // end, or the text had none and it is added here.
  if (!placed) {
    if (section != "[Default Applications]") out << "[Default Applications]\n";
    out << entry << "\n";
  }
  return out.str();
}

std::string UrlHandlerInstaller::Install(const std::string& executable, std::string* error) {
  std::error_code ec;
  // The desktop may start the entry from another working folder, so a relative path would not do.
  std::string program = fs::absolute(executable, ec).string();
  std::string applications = XdgFolder("XDG_DATA_HOME", ".local/share") + "/applications";
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Disc Duel\n"
      "Comment=Opens invitations to a Disc Duel match\n"
      "Exec=" +
      Quoted(program) +
      " --link %u\n"
      "Terminal=false\n"
      "NoDisplay=true\n"
      "MimeType=" +
      std::string(kScheme) + ";\n";
  if (!WriteText(applications, kEntryName, entry)) {
    if (error) *error = "cannot write " + applications + "/" + kEntryName;
    return {};
  }
  std::string config = XdgFolder("XDG_CONFIG_HOME", ".config");
  std::ifstream old(config + "/mimeapps.list");
  // A missing file reads as empty text, and WithDefault then returns just the section header and
  // the entry.
  std::string text((std::istreambuf_iterator<char>(old)), {});
  if (!WriteText(config, "mimeapps.list", WithDefault(text))) {
    if (error) *error = "cannot write " + config + "/mimeapps.list";
    return {};
  }
  return applications + "/" + kEntryName;
}

}  // namespace dd
