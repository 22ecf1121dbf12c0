#pragma once
// Turns a message identifier (MessageIds.h) and its arguments into the text shown, in the
// language the program speaks.
#include <string>
#include <vector>

#include "MessageIds.h"

namespace lorvane {

// Gives the translation of a source text (UTF-8), or an empty string to keep the source (Japanese).
using TMessageTranslator = std::string (*)(const char *source);

// Installed once at start, before any thread is made: the window and lorvane-make install the
// chosen language's translation; without one every message is Japanese.
void SetMessageTranslator(TMessageTranslator translator);

// The message's text with "%1".."%9" replaced by args in one pass (an argument's own "%1"
// stays as it is).
std::string MessageText(TMessageId id, const std::vector<std::string> &args = {});
// The pattern with its arguments, untranslated.
std::string FormatMessage(const std::string &pattern, const std::vector<std::string> &args);

} // namespace lorvane
