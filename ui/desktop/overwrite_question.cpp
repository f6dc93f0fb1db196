/*
 * Looks for files a job would replace and, only if there are some, asks the user through the view.
 * The answer becomes the selection to extract, or none when the start is cancelled.
 */
#include "ui/desktop/overwrite_question.h"

#include <algorithm>

namespace reelout {

Question OverwriteQuestion(const ExistingOutputs& existing) {
  Question question;
  question.kind = Question::Kind::kOverwrite;
  // With 15 files, 12 are listed and moreFiles is 3.
  const size_t listed = std::min(existing.files.size(), kListedFiles);
  question.files.assign(existing.files.begin(), existing.files.begin() + listed);
  question.moreFiles = existing.files.size() - listed;
  question.answers = {Answer::kReplace, Answer::kSkip, Answer::kCancel};
  question.defaultAnswer = Answer::kCancel;
  question.escapeAnswer = Answer::kCancel;
  return question;
}

std::optional<MovieSelection> AskBeforeOverwriting(DesktopView& view,
                                                   const std::filesystem::path& folder,
                                                   const MovieNames& names,
                                                   MovieSelection selection, FileChoice files) {
  const ExistingOutputs existing = FindExistingOutputs(folder, names, selection, files);
  if (existing.files.empty()) return selection;
  switch (view.Ask(OverwriteQuestion(existing))) {
    case Answer::kReplace:
      return selection;
    case Answer::kSkip:
      // selection is this function's own copy, so the caller's marks stay. If each marked movie
      // has files there, the result is an empty selection, not nullopt.
      for (int i : existing.movies) selection[i] = 0;
      return selection;
    default:
      return std::nullopt;
  }
}

}  // namespace reelout
