/*
 * Turns SIGINT and SIGTERM into a flag for polling, since a signal handler may do little more than
 * store to a volatile sig_atomic_t; it stays set until Clear.
 */
#include "platform/engine/ShutdownSignal.h"

#include <csignal>

namespace dd {
namespace {
volatile std::sig_atomic_t g_shutdownRequested = 0;
extern "C" void OnShutdownSignal(int) { g_shutdownRequested = 1; }
}  // namespace

void ShutdownSignal::Install() {
  struct sigaction action {};
  action.sa_handler = OnShutdownSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool ShutdownSignal::Requested() { return g_shutdownRequested != 0; }
void ShutdownSignal::Clear() { g_shutdownRequested = 0; }

}  // namespace dd
