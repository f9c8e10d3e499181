// Run under Wine: installing the jump list leaves COM on the thread as it
// found it, whether the thread had COM already or not.
#include "platform/jumplist.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>

namespace {

// The threading model COM has on this thread, found by asking for one: an
// initialisation that succeeds is undone at once.
enum class Com { Off, Apartment, Multithreaded };

Com comOnThisThread()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        CoUninitialize();
    if (hr == S_OK)
        return Com::Off;
    return hr == S_FALSE ? Com::Apartment : Com::Multithreaded;
}

int failed(const char *what)
{
    std::printf("FAIL: %s\n", what);
    return 1;
}

} // namespace

int main()
{
    if (comOnThisThread() != Com::Off)
        return failed("COM was on before the test");

    installJumpList();
    if (comOnThisThread() != Com::Off)
        return failed("COM stayed on after the jump list, on a thread that had none");

    // The thread has COM already: the jump list's own initialisation
    // (S_FALSE) is one more that it must undo.
    if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) != S_OK)
        return failed("could not initialise COM");
    installJumpList();
    if (comOnThisThread() != Com::Apartment)
        return failed("the jump list took away the caller's COM");
    CoUninitialize();
    if (comOnThisThread() != Com::Off)
        return failed("the jump list left an initialisation behind on a thread that had COM");

    // Another threading model: the jump list's initialisation fails and
    // there is nothing to undo.
    if (CoInitializeEx(nullptr, COINIT_MULTITHREADED) != S_OK)
        return failed("could not initialise COM multithreaded");
    installJumpList();
    if (comOnThisThread() != Com::Multithreaded)
        return failed("the jump list undid the caller's multithreaded COM");
    CoUninitialize();
    if (comOnThisThread() != Com::Off)
        return failed("COM stayed on after the caller's multithreaded initialisation was undone");

    std::printf("PASS: the jump list balances its COM initialisation\n");
    return 0;
}
