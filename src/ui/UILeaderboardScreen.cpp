/*
 * Shows a score table in a fixed set of rows, with the player's own entry apart. Show copies the
 * table first, because all later filling reads that copy. It fills the ranked rows itself and
 * leaves the own row to UpdateLocalization, which can therefore run again without a new table.
 */
#include "ui/UILeaderboardScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "ui/UICustomButton.h"

namespace dd {

namespace {

constexpr const char* kDash = "\u2014";
constexpr const char* kEllipsis = "\u2026";

// Drops the last UTF-8 character.
void PopCharacter(std::string& text) {
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes look like 10xxxxxx, so popping stops once the lead byte is gone: C3 A9
    // goes as one character.
    if ((c & 0xc0) != 0x80) return;
  }
}

}  // namespace

std::string UILeaderboardScreen::ScoreText(int64_t hundredths) {
  const bool negative = hundredths < 0;
  // Negated as unsigned, since the lowest int64_t has no positive counterpart. With the sign kept
  // apart, -5 gives -0.05 and -1205 gives -12.05.
  const uint64_t v = negative ? 0 - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
  const uint64_t cents = v % 100;
  return (negative ? "-" : "") + std::to_string(v / 100) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

void UILeaderboardScreen::Start() {
  Ref<UILeaderboardScreen> self(this);
  if (UICustomButton* b = closeButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->Close();
    });
}

void UILeaderboardScreen::UpdateLocalization() {
  header.SetText(Localizator::GetTextByTag(engine(), "Leaderboard"));
  if (UICustomButton* b = closeButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "Close"));
  if (Text* t = emptyLabel.get()) t->SetText(Localizator::GetTextByTag(engine(), "LeaderboardEmpty"));
  // Without an own entry this row shows a localized name, so it is refilled with the other texts.
  Fill(own, table_.own ? &*table_.own : nullptr, true);
}

void UILeaderboardScreen::Show(const LeaderboardService::Table& table) {
  table_ = table;
  for (size_t i = 0; i < rows.size(); ++i) {
    // With 7 entries, rows 7 to 19 get null and Fill hides them.
    const LeaderboardService::Row* row = i < table_.rows.size() ? &table_.rows[i] : nullptr;
    const bool mine = row && table_.own && row->rank == table_.own->rank && row->name == table_.own->name &&
                      row->score == table_.own->score;
    Fill(rows[i], row, mine);
  }
  if (Text* t = emptyLabel.get()) t->gameObject().SetActive(table_.rows.empty());
  UpdateLocalization();
  UICanvasController::Show();
}

void UILeaderboardScreen::Fill(RowView& view, const LeaderboardService::Row* row, bool mine) {
  const bool ownRow = &view == &own;
  // The own row always stands: without a score it says so.
  if (RectTransform* f = view.frame.get()) f->gameObject().SetActive(row || ownRow);
  if (Image* m = view.mark.get()) m->SetEnabled(mine);
  if (Text* t = view.rank.get()) t->SetText(row ? std::to_string(row->rank) : kDash);
  if (Text* t = view.name.get()) FitName(*t, row ? row->name : Localizator::GetTextByTag(engine(), "LeaderboardYou"));
  if (Text* t = view.score.get()) t->SetText(row ? ScoreText(row->score) : kDash);
}

void UILeaderboardScreen::FitName(Text& text, const std::string& name) {
  text.SetText(name);
  if (text.Fits()) return;
  std::string cut = name;
  // Fits judges the text last set, so each shorter try is set before the next test. If no try
  // fits, the ellipsis alone remains.
  while (!cut.empty() && !text.Fits()) {
    PopCharacter(cut);
    text.SetText(cut + kEllipsis);
  }
}

}  // namespace dd
