#pragma once
// The one exception type of the core: it carries the text the user is shown.
#include <stdexcept>
#include <string>

namespace lorvane {

class EUserError : public std::runtime_error {
public:
  explicit EUserError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace lorvane
