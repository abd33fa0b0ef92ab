#include "dbf/progress.h"

namespace qir8::dbf {
namespace {
MessageWindowBackend* g_backend = nullptr;
}

MessageWindowBackend* InstallMessageWindowBackend(MessageWindowBackend* backend) {
  MessageWindowBackend* previous = g_backend;
  g_backend = backend;
  return previous;
}

TTzMsg::~TTzMsg() {
  if (shown_ && g_backend) g_backend->Hide();
}

void TTzMsg::ShowText(const std::string& text) {
  if (!text.empty()) text_ = text;
  if (g_backend) {
    g_backend->Show(Caption, text_);
    shown_ = true;
  }
}

TTzProgress100::TTzProgress100(const std::string& title) {
  Caption = title;
  bar_ = std::string(100, '|');
  ShowText(bar_);
}

void TTzProgress100::Advance() {
  if (!bar_.empty()) bar_.erase(0, 1);
  else bar_ = std::string(100, '|');
  // ShowText keeps the old text for an empty argument; the empty bar must still show.
  if (bar_.empty()) {
    TTzMsg::ShowText(" ");
  } else {
    TTzMsg::ShowText(bar_);
  }
}

}  // namespace qir8::dbf
