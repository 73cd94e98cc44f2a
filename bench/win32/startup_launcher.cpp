// Start-up and peak working set of Windows programs, each started RUNS times,
// alternated, the way the system starts a program:
//
//   startup_launcher RUNS PROGRAM.exe [PROGRAM.exe...]
//
// One run: CreateProcess with a normal show request; the time until a
// top-level window of the new process is shown (polled every millisecond);
// then, once the process waits for input (WaitForInputIdle), its peak working
// set (GetProcessMemoryInfo); then WM_CLOSE to that window and a wait for the
// exit. Prints each program's medians, and each one's ratios to the last
// program's (the floor).
#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindShownWindow(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == s->process && IsWindowVisible(w)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND ShownWindowOf(DWORD process) {
  Search search{process, nullptr};
  EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct Sample {
  double ms = 0;
  double peakKiB = 0;
};

bool RunOnce(const std::wstring& program, Sample& sample) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // A normal show request, and none of our standard handles inherited.
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_SHOWNORMAL;
  std::wstring command = L"\"" + program + L"\"";
  PROCESS_INFORMATION process{};
  LARGE_INTEGER frequency, start, shown;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
    return false;
  }
  HWND window = nullptr;
  for (int i = 0; i < 30000 && window == nullptr; ++i) {
    window = ShownWindowOf(process.dwProcessId);
    if (window == nullptr) {
      if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
    }
  }
  QueryPerformanceCounter(&shown);
  bool ok = window != nullptr;
  if (ok) {
    sample.ms = 1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) /
                static_cast<double>(frequency.QuadPart);
    WaitForInputIdle(process.hProcess, 10000);
    // Once more through the message loop, so the first paint is done too.
    DWORD_PTR result;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &result);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ok = GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters);
    sample.peakKiB = static_cast<double>(counters.PeakWorkingSetSize) / 1024.0;
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else {
    std::fprintf(stderr, "%ls showed no window\n", program.c_str());
  }
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ok;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::wstring WindowsPath(std::wstring path) {
  // A Unix path from the build is a path on Wine's Z: drive.
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_launcher RUNS PROGRAM.exe [PROGRAM.exe...]\n");
    return 2;
  }
  const int runs = _wtoi(argv[1]);
  std::vector<std::wstring> programs;
  for (int i = 2; i < argc; ++i) programs.push_back(WindowsPath(argv[i]));
  std::vector<std::vector<double>> times(programs.size()), peaks(programs.size());
  // One unmeasured start of each first, so that every measured run finds the
  // files in the page cache and the wineserver up.
  for (const std::wstring& program : programs) {
    Sample warm;
    if (!RunOnce(program, warm)) return 1;
  }
  for (int run = 0; run < runs; ++run) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Sample sample;
      if (!RunOnce(programs[p], sample)) return 1;
      times[p].push_back(sample.ms);
      peaks[p].push_back(sample.peakKiB);
    }
  }
  const std::size_t floor = programs.size() - 1;
  const double floorTime = Median(times[floor]), floorPeak = Median(peaks[floor]);
  std::printf("%d runs each, alternated, medians (min-max)\n", runs);
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const double t = Median(times[p]), m = Median(peaks[p]);
    const std::wstring name = programs[p].substr(programs[p].find_last_of(L'\\') + 1);
    std::printf(
        "%ls\n  start-up to shown window %.1f ms (%.1f-%.1f), ratio %.2f\n"
        "  peak working set %.0f KiB (%.0f-%.0f), ratio %.2f\n",
        name.c_str(), t, *std::min_element(times[p].begin(), times[p].end()),
        *std::max_element(times[p].begin(), times[p].end()), t / floorTime, m,
        *std::min_element(peaks[p].begin(), peaks[p].end()),
        *std::max_element(peaks[p].begin(), peaks[p].end()), m / floorPeak);
  }
  return 0;
}
