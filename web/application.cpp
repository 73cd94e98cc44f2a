#include "application.h"

#include "core/code_page.h"
#include "core/number_text.h"
#include "dom.h"
#include "form/reporting.h"

TApplication* Application = nullptr;

char UserDecimalSeparator() {
  const auto code = EncodeCodePage(static_cast<char16_t>(dom_decimal_separator()));
  return code && *code != 0 ? *code : '.';
}

TApplication::TApplication() {
  Application = this;
  // A run-time library reads the user's separator before the program starts,
  // and the form sets "." over it before anything reads it. On the page that
  // read is the browser's first use of its locale data: 20 to 50 ms of the
  // page's one thread while the window is being built, for a value nobody
  // sees. The page reads the separator when the user's language changes
  // (SettingsChanged), as every layer does.
}

TApplication::~TApplication() {
  DestroyForms();
  Application = nullptr;
}

void TApplication::Run() {
  if (!MainForm) return;
  if (ShowMainForm) MainForm->Show(ShowCommand);
}

void TApplication::HandleException(TObject* Sender) { HandleCurrentException(*this, Sender); }

void TApplication::ShowException(const Exception& E) {
  const std::u16string text = DecodeCodePageText(ErrorBoxText(E.Message));
  const std::u16string caption = DecodeCodePageText(ErrorBoxCaption(Title()));
  dom_error_box(caption.data(), static_cast<int>(caption.size()), text.data(),
                static_cast<int>(text.size()));
}

void TApplication::SettingsChanged() {
  if (UpdateFormatSettings) DecimalSeparator = UserDecimalSeparator();
}
