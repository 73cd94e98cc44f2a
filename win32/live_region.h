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

  // Annotates Control as a polite live region. Returns what the system said
  // to the annotation (Wine 8: E_NOTIMPL); the events are raised either way.
  HRESULT Mark(HWND Control);
  // Removes the annotation; done before the control's window goes.
  void Clear();
  bool Marked() const { return control_ != nullptr; }
  // What the last Mark got from the system.
  HRESULT Annotation() const { return annotation_; }

  // Tells screen readers that the control's text has changed.
  void Changed() const;

 private:
  HWND control_ = nullptr;
  IAccPropServices* services_ = nullptr;
  HRESULT annotation_ = E_FAIL;
  bool uninitialize_ = false;  // this object initialised COM on its thread
};
