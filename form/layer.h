// What a front end's layer must give the form (form/tarvelin.*) and the
// program's steps (form/entry.h). The form is written once; each front end
// (ui/ on Qt, win32/ on Windows, web/ in a browser) puts a layer under it
// that talks to its toolkit, in three headers the form finds through the
// include path:
//
// "forms.h"
//   TObject     the base of everything that sends events; handlers receive
//               their sender as one. Destroyed through a pointer to it.
//   TForm       a top-level window. Constructed with its owner (a TObject*,
//               the application object); destroyed through a TForm*.
//               Left(), Top(), Width(), Height(): its outer frame in screen
//               pixels, frame and caption included (before a window manager
//               frames it, the size the designed frame gives: a 4-pixel
//               border and a 19-pixel caption). SetLeft(n), SetTop(n) move it.
//               Loaded() (protected, called by the form once the layout is
//               loaded): the designed fonts and colours applied, the labels
//               sized to their texts, the first tab stop the active control
//               with its text selected.
//   GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN): the primary screen's size.
//   SW_SHOWNORMAL (1), SW_SHOWMAXIMIZED (3), SW_SHOWMINNOACTIVE (7): the show
//               requests a program starts with.
//
// "controls.h"
//   TEdit       a one-line edit field. Text() and SetText(text), in
//               Windows-1252; SetText runs OnChange only when the text
//               differs. Its events, bound by the layout's loader:
//               OnKeyPress(Sender, char& Key) for every character the keyboard
//               produces for it, before the field sees it (Key 0: nothing at
//               all happens); OnChange(Sender) once after each edit, never
//               while the layout loads. A Key left non-zero is carried out as
//               form/field_characters.h says, through the primitive edits
//               ReadOnly(), SelectAll(), CopyToClipboard(), PasteFromClipboard(),
//               CutToClipboard(), Undo(), DeleteLeft() (the selection, or the
//               character left of the caret) and InsertCharacter(byte).
//               Keys without a character, the clipboard keys, the context menu
//               and drag and drop act unfiltered; Tab and Shift+Tab move the
//               focus.
//               A read-only TEdit whose text changes through SetText tells
//               screen readers of its new text, once per change, never when
//               the text is the same.
//   TLabel      a caption that takes the size of its text in its font.
//   TGroupBox   a framed box whose top edge carries its caption.
//
// "application.h"
//   TApplication, derived from SharedApplication<TApplication>
//               (form/shared_application.h: the title, the forms it owns,
//               MainForm, CreateForm, OnException, ShowMainForm,
//               UpdateFormatSettings, ShowCommand), and adding:
//               Run(): shows MainForm as ShowCommand says and runs the event
//               loop until Terminate(); returns at once without a main form.
//               Where the platform runs the event loop itself (a web page),
//               Run shows MainForm and returns, and the application object
//               lives on with the page.
//               Terminate(): ends the loop; closing the main form calls it.
//               HandleException(Sender), from a catch block: EAbort silent,
//               else OnException, else ShowException (form/reporting.h).
//               ShowException(E): the error box, modal to the whole program,
//               text ErrorBoxText(E.Message), caption ErrorBoxCaption(Title()),
//               one OK button and the stop icon; afterwards the window that
//               was active is active again with the focus where it was.
//   Application the one TApplication, made before the program's steps run.
//   UserDecimalSeparator(): the user's decimal separator as a Windows-1252
//               byte, '.' when there is none. The application object sets
//               DecimalSeparator from it at its construction and again
//               whenever the platform reports a change of settings.
//   Every entry from the toolkit (window procedure, slot, callback) runs in a
//   guard that hands an exception to Application->HandleException: none
//   crosses into the toolkit. The form's handlers run in Dispatch
//   (form/dispatch.h).
//
// And the layout's loader: "ui_tarvelin.h", made from resources/tarvelin.ui,
// with Ui::TTarvelin::setupUi(TTarvelin*) creating the controls with their
// designed places, texts, fonts and colours, binding the fields' events to
// the form's handlers, and leaving each control in the member of its name.
//
// The concepts below check what C++ can see of this at compile time, and the
// end of this header asserts them: a layer that lacks a call fails to build
// saying which.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>

#include "core/exceptions.h"

template <class Object>
concept LayerObject = std::has_virtual_destructor_v<Object>;

template <class Form, class Object>
concept LayerForm = std::derived_from<Form, Object> && std::has_virtual_destructor_v<Form> &&
                    std::constructible_from<Form, Object*> &&
                    requires(Form& form, const Form& shown, int pixels) {
                      { shown.Left() } -> std::same_as<int>;
                      { shown.Top() } -> std::same_as<int>;
                      { shown.Width() } -> std::same_as<int>;
                      { shown.Height() } -> std::same_as<int>;
                      form.SetLeft(pixels);
                      form.SetTop(pixels);
                    };

template <class Edit, class Object>
concept LayerEdit = std::derived_from<Edit, Object> &&
                    requires(Edit& edit, const Edit& shown, const std::string& text, char code) {
                      { shown.Text() } -> std::same_as<std::string>;
                      edit.SetText(text);
                      { shown.ReadOnly() } -> std::same_as<bool>;
                      edit.SelectAll();
                      edit.CopyToClipboard();
                      edit.PasteFromClipboard();
                      edit.CutToClipboard();
                      edit.Undo();
                      edit.DeleteLeft();
                      edit.InsertCharacter(code);
                    };

template <class Control, class Object>
concept LayerControl = std::derived_from<Control, Object>;

template <class Application, class Object, class Form>
concept LayerApplication =
    std::derived_from<Application, Object> &&
    requires(Application& app, const Application& shown, const std::string& text,
             const Exception& error, Object* sender, Form*& reference) {
      app.Initialize();
      app.SetTitle(text);
      { shown.Title() } -> std::same_as<std::string>;
      app.CreateForm(reference);
      app.Run();
      app.Terminate();
      app.HandleException(sender);
      app.ShowException(error);
      { app.MainForm } -> std::convertible_to<const Form*>;
      { app.ShowCommand } -> std::convertible_to<int>;
      { app.ShowMainForm } -> std::convertible_to<bool>;
      { app.UpdateFormatSettings } -> std::convertible_to<bool>;
    };

// Including this header checks the layer being compiled: the form's own
// source does, where all three headers are in sight.
#include "application.h"
#include "controls.h"
#include "forms.h"

static_assert(LayerObject<TObject>, "the layer's TObject needs a virtual destructor");
static_assert(LayerForm<TForm, TObject>,
              "the layer's TForm lacks what form/layer.h lists under \"forms.h\"");
static_assert(LayerEdit<TEdit, TObject>,
              "the layer's TEdit lacks what form/layer.h lists under \"controls.h\"");
static_assert(LayerControl<TLabel, TObject> && LayerControl<TGroupBox, TObject>,
              "the layer's TLabel and TGroupBox must be TObjects");
static_assert(LayerApplication<TApplication, TObject, TForm>,
              "the layer's TApplication lacks what form/layer.h lists under \"application.h\"");
static_assert(std::same_as<decltype(Application), TApplication*>,
              "the layer must declare TApplication* Application");
static_assert(std::same_as<decltype(UserDecimalSeparator()), char>,
              "the layer must give char UserDecimalSeparator()");
static_assert(std::same_as<decltype(GetSystemMetrics(SM_CXSCREEN)), int> &&
                  std::same_as<decltype(GetSystemMetrics(SM_CYSCREEN)), int>,
              "the layer must give int GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN)");
static_assert(SW_SHOWNORMAL == 1 && SW_SHOWMAXIMIZED == 3 && SW_SHOWMINNOACTIVE == 7,
              "the layer's show requests must keep the system's numbers");
