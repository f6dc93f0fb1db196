#pragma once
// What the extraction job needs of a user interface. Called from the worker thread; every
// implementation hands the work to its own user-interface thread.

#include <string>

namespace reelout {

enum class MessageKind { kError, kPlain };

class JobUi {
 public:
  virtual ~JobUi() = default;
  // A modal message; returns only when the user has closed it.
  virtual void ShowMessage(const std::string& text, MessageKind kind) = 0;
  // line is 1 or 2.
  virtual void SetStatusLine(int line, const std::string& text) = 0;
  virtual void EnableStartButton() = 0;
};

}  // namespace reelout
