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
  // As a run-time library reads the user's separator before the program starts.
  DecimalSeparator = UserDecimalSeparator();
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
