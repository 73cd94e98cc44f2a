// A control whose changes screen readers announce though it never has the
// focus: a live region. The control is annotated with the UI Automation
// property LiveSetting (polite: the new text is read once the reader is done
// with what it is saying), and each change is signalled with the system's
// live-region event, which Narrator and NVDA answer by reading the control's
// value. Both have been in the system since Windows 8; older systems, and
// Wine, which does not store the annotation, still start and still receive
// the event.
#pragma once

#include <windows.h>

struct IAccPropServices;

class TLiveRegion {
 public:
  TLiveRegion() = default;
  TLiveRegion(const TLiveRegion&) = delete;
  TLiveRegion& operator=(const TLiveRegion&) = delete;
  ~TLiveRegion();

  // Makes Control a live region: its changes are announced from now on. The
  // annotation waits for Asked.
  void Enable(HWND Control);
  // Removes the annotation; done before the control's window goes.
  void Clear();
  bool Enabled() const { return control_ != nullptr; }

  // An accessibility client asks for the control's accessible object
  // (WM_GETOBJECT): the annotation is made then, once, before the object is
  // given. The annotation needs COM and its annotation object, which under
  // Wine cost some 0.7 MB of working set: a program no one reads with a
  // screen reader does without them.
  void Asked();
  // What the annotation got from the system: E_PENDING until it is asked for,
  // S_OK on Windows, E_NOTIMPL under Wine 8.
  HRESULT Annotation() const { return annotation_; }

  // Tells screen readers that the control's text has changed.
  void Changed() const;

 private:
  HWND control_ = nullptr;
  IAccPropServices* services_ = nullptr;
  HRESULT annotation_ = E_PENDING;
  bool uninitialize_ = false;  // this object initialised COM on its thread
};
