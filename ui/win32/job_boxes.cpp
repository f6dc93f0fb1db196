/*
 * Shows the questions and the closing message of a job, preferring a task dialog and falling back
 * to a plain message box. RunTaskBox reports the pressed button, and its result 0 is the signal
 * for the fallback, whether the function is absent or the call failed. AskOverwrite also takes
 * that path when a button label is empty. AskQuit uses a plain box from the start, since Yes and
 * No are enough for it.
 */
#include "ui/win32/job_boxes.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {

// One name to a line with no newline at the end. Two files with moreFiles at 3 give three lines,
// the last built from the text for further files.
std::wstring FileList(const Resources& resources, const Question& question) {
  std::wstring list;
  for (size_t i = 0; i < question.files.size(); ++i) {
    list += (i ? L"\n" : L"") + Widen(question.files[i]);
  }
  if (question.moreFiles > 0) {
    list += L"\n" + FormatText(resources.Text(IDS_MORE_FILES), std::to_wstring(question.moreFiles));
  }
  return list;
}

// Answers other than skip and cancel fall to the replace button, so a new Answer value needs its
// own case or it makes replacing the default.
int ButtonOf(Answer answer) {
  switch (answer) {
    case Answer::kSkip:
      return IDC_SKIP_MOVIES;
    case Answer::kCancel:
      return IDCANCEL;
    default:
      return IDC_REPLACE;
  }
}

// The pressed button's id; IDCANCEL when the box is closed or Esc is pressed, and 0 when no
// box could be shown.
int RunTaskBox(HWND owner, const std::wstring& instruction, const std::wstring& content,
               PCWSTR icon, const std::vector<TASKDIALOG_BUTTON>& buttons,
               TASKDIALOG_COMMON_BUTTON_FLAGS common, int defaultButton) {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  // The cancellation flag lets Esc and the close box work even in a box without a Cancel button,
  // such as the outcome box with only OK.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.dwCommonButtons = common;
  config.pszWindowTitle = ProgramTitle().c_str();
  config.pszMainIcon = icon;
  config.pszMainInstruction = instruction.c_str();
  config.pszContent = content.empty() ? nullptr : content.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.empty() ? nullptr : buttons.data();
  config.nDefaultButton = defaultButton;
  // Looked up rather than imported, so that a system without it still starts the program and
  // gets plain boxes instead.
  using TaskDialogFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
  const auto show = reinterpret_cast<TaskDialogFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"comctl32.dll"), "TaskDialogIndirect")));
  // Stays 0 unless the call succeeds, so callers needn't tell a missing function from a failed
  // one.
  int pressed = 0;
  return show && SUCCEEDED(show(&config, &pressed, nullptr, nullptr)) ? pressed : 0;
}

Answer AskOverwrite(const Resources& resources, HWND owner, const Question& asked) {
  const std::wstring question =
      FormatText(resources.Text(IDS_EXISTING_FILES), FileList(resources, asked));
  // Named strings rather than temporaries: the button array holds bare pointers into them, which
  // must stay valid until the box closes.
  const std::wstring replace = resources.Text(IDS_REPLACE);
  const std::wstring skip = resources.Text(IDS_SKIP_MOVIES);
  const std::wstring cancel = resources.Text(IDS_CANCEL);
  const std::vector<TASKDIALOG_BUTTON> buttons{
      {IDC_REPLACE, replace.c_str()}, {IDC_SKIP_MOVIES, skip.c_str()}, {IDCANCEL, cancel.c_str()}};
  // The question's first line leads; the list of files follows it.
  const size_t split = question.find(L"\n\n");
  // With no blank line, split is npos and the whole question becomes the lead. For "Replace?"
  // followed by a blank line and "a.m2v", split is 8 and the rest starts at 10, past both
  // newlines.
  const std::wstring lead = question.substr(0, split);
  const std::wstring rest =
      split == std::wstring::npos ? std::wstring() : question.substr(split + 2);
  const bool labelled = !replace.empty() && !skip.empty() && !cancel.empty();
  const int defaultButton = ButtonOf(asked.defaultAnswer);
  switch (labelled ? RunTaskBox(owner, lead, rest, TD_WARNING_ICON, buttons, 0, defaultButton)
                   : 0) {
    case IDC_REPLACE:
      return Answer::kReplace;
    case IDC_SKIP_MOVIES:
      return Answer::kSkip;
    case 0:
      // No task dialog on this system, or a language file without its buttons: a plain
      // question, Yes replacing and No, where the question says so, Enter's.
      return MessageBoxW(owner, question.c_str(), ProgramTitle().c_str(),
                         MB_YESNO | MB_ICONWARNING |
                             (asked.defaultAnswer == Answer::kReplace ? 0 : MB_DEFBUTTON2)) == IDYES
                 ? Answer::kReplace
                 : Answer::kCancel;
    // Reached by the Cancel button, Esc and closing the box, which all give IDCANCEL.
    default:
      return asked.escapeAnswer;
  }
}

Answer AskQuit(const Resources& resources, HWND owner, const Question& question) {
  // The second button of a Yes/No box is No, so Enter then keeps the job running.
  const UINT defaultButton = question.defaultAnswer == Answer::kNo ? MB_DEFBUTTON2 : 0;
  const int answer =
      MessageBoxW(owner, resources.Text(IDS_QUIT_DURING_JOB).c_str(), ProgramTitle().c_str(),
                  MB_YESNO | MB_ICONQUESTION | defaultButton);
  // Whatever isn't a clear Yes counts as No, including a box that could not be shown.
  return answer == IDYES ? Answer::kYes : Answer::kNo;
}

}  // namespace

Answer AskQuestion(const Resources& resources, HWND owner, const Question& question) {
  // Kinds other than kOverwrite are asked as the quit question, so a new kind needs a branch here.
  return question.kind == Question::Kind::kOverwrite ? AskOverwrite(resources, owner, question)
                                                     : AskQuit(resources, owner, question);
}

bool ShowOutcomeBox(const Resources& resources, HWND owner, const OutcomeBox& box) {
  const std::wstring text = Widen(box.text);
  const std::wstring explanation = box.explainStop ? resources.Text(IDS_STOPPED_FILES) : L"";
  const std::wstring open = resources.Text(IDS_OPEN_FOLDER);
  std::vector<TASKDIALOG_BUTTON> buttons;
  // The button needs both the offer and a label; otherwise the box has OK alone.
  if (box.offerFolder && !open.empty()) {
    buttons.push_back({IDC_OPEN_FOLDER, open.c_str()});
  }
  const PCWSTR icon = box.warning ? TD_WARNING_ICON : nullptr;
  const int pressed = RunTaskBox(owner, text, explanation, icon, buttons, TDCBF_OK_BUTTON, IDOK);
  // The plain box has no folder button, so after it the result is false.
  if (pressed == 0) {
    const std::wstring whole = explanation.empty() ? text : text + L"\n\n" + explanation;
    MessageBoxW(owner, whole.c_str(), ProgramTitle().c_str(),
                box.warning ? MB_OK | MB_ICONWARNING : MB_OK);
  }
  return pressed == IDC_OPEN_FOLDER;
}

}  // namespace reelout
