// The taskbar jump list, written through the Windows shell's COM interfaces.
// Needs nothing but the Windows SDK (ole32, shlwapi and uuid to link).

#include "platform/jumplist.h"

#include "platform/taskbartasks.h"

#include <windows.h>

#include <objbase.h>
#include <objectarray.h>
#include <propidl.h>
#include <propsys.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <string>

namespace {

// PKEY_Title, spelled out so that no property-key library is needed.
constexpr PROPERTYKEY kTitleKey = {
    {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}}, 2};

// The running executable's full path with native separators; "" when the
// system does not give it.
std::wstring executablePath()
{
    constexpr std::size_t kLongestPath = 32768;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Cut short: try again with more room.
        if (path.size() >= kLongestPath)
            return {};
        path.resize(path.size() * 2);
    }
}

// The directory that holds path; a drive's root keeps its backslash.
std::wstring directoryOf(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return {};
    const bool driveRoot = slash == 2 && path[1] == L':';
    return path.substr(0, driveRoot ? slash + 1 : slash);
}

// One task as a shell link that starts the executable with the task's
// arguments and shows the task's title; null when any step fails.
IShellLinkW *createTaskLink(const TaskbarTask &task, const std::wstring &executable,
                            const std::wstring &directory)
{
    IShellLinkW *link = nullptr;
    if (FAILED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))))
        return nullptr;

    IPropertyStore *store = nullptr;
    bool ok = SUCCEEDED(link->SetPath(executable.c_str()))
        && SUCCEEDED(link->SetArguments(task.arguments))
        && SUCCEEDED(link->SetWorkingDirectory(directory.c_str()))
        && SUCCEEDED(link->SetIconLocation(executable.c_str(), 0))
        && SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(&store)));
    if (ok) {
        PROPVARIANT title;
        PropVariantInit(&title);
        ok = SUCCEEDED(SHStrDupW(task.title, &title.pwszVal));
        if (ok) {
            title.vt = VT_LPWSTR;
            ok = SUCCEEDED(store->SetValue(kTitleKey, title));
        }
        PropVariantClear(&title);
        ok = ok && SUCCEEDED(store->Commit());
    }
    if (store)
        store->Release();
    if (!ok) {
        link->Release();
        return nullptr;
    }
    return link;
}

// Replaces the list's user tasks with the task table. A list that cannot be
// begun stays as it was; a task that cannot be built is left out.
void writeTasks(ICustomDestinationList &list)
{
    UINT minSlots = 0;
    IObjectArray *removed = nullptr;
    if (FAILED(list.BeginList(&minSlots, IID_PPV_ARGS(&removed))))
        return;

    IObjectCollection *tasks = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_EnumerableObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&tasks)))) {
        const std::wstring executable = executablePath();
        const std::wstring directory = directoryOf(executable);
        for (const TaskbarTask &task : kTaskbarTasks) {
            if (IShellLinkW *link = createTaskLink(task, executable, directory)) {
                tasks->AddObject(link);
                link->Release();
            }
        }
        list.AddUserTasks(tasks);
        tasks->Release();
    }
    list.CommitList();
    if (removed)
        removed->Release();
}

} // namespace

void installJumpList()
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ICustomDestinationList *list = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&list)))) {
        writeTasks(*list);
        list->Release();
    }
    // Every successful initialisation is counted, S_FALSE (this thread had
    // COM already) as much as S_OK, and is undone once; a failure (another
    // threading model on this thread) has nothing to undo.
    if (SUCCEEDED(com))
        CoUninitialize();
}
