#include "live_region.h"

#include <oleacc.h>

namespace {

// MinGW-w64's headers lack these two; their values are the system's.
// The UI Automation property LiveSetting, as an annotation property.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
// AutomationLiveSetting: Off 0, Polite 1, Assertive 2.
constexpr LONG kPolite = 1;

}  // namespace

TLiveRegion::~TLiveRegion() {
  Clear();
}

void TLiveRegion::Enable(HWND Control) {
  if (control_ == Control) return;
  Clear();
  control_ = Control;
}

void TLiveRegion::Asked() {
  if (!control_ || annotation_ != E_PENDING) return;
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE: already initialised on this thread, and counted again all the
  // same. A thread already in the other threading model can still create the
  // object, and must not be uninitialised by us.
  uninitialize_ = SUCCEEDED(init);
  annotation_ = CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IAccPropServices, reinterpret_cast<void**>(&services_));
  if (FAILED(annotation_)) {
    services_ = nullptr;
    return;
  }
  VARIANT polite{};
  polite.vt = VT_I4;
  polite.lVal = kPolite;
  annotation_ = services_->SetHwndProp(control_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                       kLiveSettingProperty, polite);
}

void TLiveRegion::Clear() {
  if (services_) {
    // The annotation is kept by the system for the window's handle: a later
    // window given the same handle must not inherit it.
    if (IsWindow(control_)) {
      services_->ClearHwndProps(control_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                &kLiveSettingProperty, 1);
    }
    services_->Release();
    services_ = nullptr;
  }
  if (uninitialize_) {
    CoUninitialize();
    uninitialize_ = false;
  }
  control_ = nullptr;
  annotation_ = E_PENDING;
}

void TLiveRegion::Changed() const {
  if (control_) {
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control_, OBJID_CLIENT, CHILDID_SELF);
  }
}
