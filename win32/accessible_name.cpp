// SPDX-License-Identifier: MIT
#include "accessible_name.h"

#include <commctrl.h>
#include <oleacc.h>

#include <new>

namespace {

// Gives a control a spoken name of its own and leaves the rest of its accessibility to the system.
// setAccessibleName subclasses the control; when WM_GETOBJECT asks for the client object,
// answerWithName creates the standard accessible object, wraps it in a NamedAccessible and returns
// that through LresultFromObject. The wrapper answers for the control's name itself and forwards
// the other IAccessible and IDispatch calls. The name travels as a bare pointer, from the
// subclass's reference data into each wrapper.
constexpr UINT_PTR subclassId = 0x5A4E; // one subclass of ours per control

// The control's standard accessible object, with its own name in place of the
// one the system would guess; every other question goes to the standard object.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to standard without an AddRef; the last Release gives it
    // back.
    NamedAccessible(IAccessible *standard, const wchar_t *name) : standard_(standard), name_(name) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        // These three must yield the wrapper: forwarded, they would hand the client the standard
        // object and with it the guessed name.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible *>(this);
            // By COM's rule the pointer handed out carries a reference of its own.
            AddRef();
            return S_OK;
        }
        return standard_->QueryInterface(iid, out); // IEnumVARIANT, IOleWindow and the like
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The decremented value itself is tested, not references_ read again, so just one thread
        // can see zero. It is kept in a local because the object is gone by the return.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            // The defaulted destructor does not release the standard object, so it has to happen
            // here.
            standard_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override
    {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT count, LCID locale,
                                            DISPID *ids) override
    {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS *parameters,
                                     VARIANT *result, EXCEPINFO *exception, UINT *argumentError) override
    {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argumentError);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        // Child ids other than CHILDID_SELF mean parts inside the control, which keep their
        // standard names.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return standard_->get_accName(child, name);
        if (!name)
            return E_POINTER;
        *name = SysAllocString(name_);
        // The caller owns the BSTR and frees it; a null one means the allocation failed.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override
    {
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *text) override
    {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override
    {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override
    {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override
    {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height, VARIANT child) override
    {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *child) override
    {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return standard_->accDoDefaultAction(child);
    }
    // Forwarded like the rest, so setting a name here leaves name_, and what get_accName says for
    // the control, unchanged.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can live only on the heap and end only through Release.
    ~NamedAccessible() = default;

    IAccessible *standard_;
    const wchar_t *name_;
    // Starts at one for the creator, answerWithName, which drops it once the result is made.
    LONG references_ = 1;
};

LRESULT CALLBACK answerWithName(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR name)
{
    // Object ids are negative 32-bit values (OBJID_CLIENT is -4), so lParam is cut to a LONG: on
    // 64-bit Windows its upper half may not carry the sign.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible *standard = nullptr;
        // On failure control falls through to DefSubclassProc, and the control answers as if it
        // had no name of ours.
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void **>(&standard)))) {
            // The nothrow form keeps a C++ exception from crossing the window procedure. Without a
            // wrapper nobody has taken over standard, so it is released by hand.
            auto *named = new (std::nothrow) NamedAccessible(standard, reinterpret_cast<const wchar_t *>(name));
            if (!named) {
                standard->Release();
                return DefSubclassProc(control, message, wParam, lParam);
            }
            // The result holds its own reference; ours goes.
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
            // From here the wrapper lives as long as clients hold it; if LresultFromObject failed,
            // this frees it and the standard object.
            named->Release();
            return result;
        }
    }
    // A subclass has to be removed before its window is gone. The message still goes on below, so
    // the control can do its own cleanup.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(control, &answerWithName, subclassId);
    return DefSubclassProc(control, message, wParam, lParam);
}

} // namespace

// Calling again for the same control replaces the name instead of stacking a second subclass, as
// the procedure and id are the same. False means the subclass was not installed.
bool setAccessibleName(HWND control, const wchar_t *name)
{
    return SetWindowSubclass(control, &answerWithName, subclassId, reinterpret_cast<DWORD_PTR>(name)) != FALSE;
}

void announceChanged(HWND control)
{
    constexpr DWORD live_region_changed = 0x8019;
    NotifyWinEvent(live_region_changed, control, OBJID_CLIENT, CHILDID_SELF);
}
