// SPDX-License-Identifier: MIT
// The viewer's window on Windows, in-process under Wine: a file opened by
// name, by a drop and by Ctrl+O; any size; the SVG; Échap; names the ANSI
// code page cannot hold, with Ctrl+S and Ctrl+C typed; and the preview
// after a transfer of the main window, which keeps the focus.

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gpib/gpib_driver.hpp"
#include "preview_window.hpp"
#include "support/acquisition_writing.hpp"
#include "support/windows_paths.hpp"
#include "transfer_preview.hpp"
#include "window_driver.hpp"

namespace acq::test {
namespace {

// Runs this thread's messages until `done` holds, at most 10 s.
bool Pump(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (GetTickCount() - start > 10000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

std::wstring WindowTitle(HWND window) {
  wchar_t text[256] = L"";
  GetWindowTextW(window, text, 256);
  return text;
}

// A drop of one file, as the shell sends it.
HGLOBAL DropOf(const std::string& path) {
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + path.size() + 2);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size());
  GlobalUnlock(memory);
  return memory;
}

// A drop of one file, as the shell of Windows NT sends it: in UTF-16.
HGLOBAL DropOf(const std::filesystem::path& path) {
  const std::wstring& name = path.native();
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), name.c_str(), name.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

// The pixels of `bitmap` in `colour`.
int PixelsOf(HBITMAP bitmap, std::uint32_t colour) {
  BITMAP shape{};
  GetObjectW(bitmap, sizeof shape, &shape);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), shape.bmWidth, -shape.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(shape.bmWidth) * shape.bmHeight);
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(shape.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  int count = 0;
  for (const std::uint32_t pixel : pixels) count += (pixel & 0xFFFFFF) == colour;
  return count;
}

// The pixels of the scene drawn in `colour`.
int PixelsOf(const plot::PlotScene& scene, std::uint32_t colour) {
  const int width = static_cast<int>(scene.width);
  const int height = static_cast<int>(scene.height);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  win32::PaintScene(dc, scene, 1.0);
  GdiFlush();
  int count = 0;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < width * height; ++i) count += (pixels[i] & 0xFFFFFF) == colour;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return count;
}

class PreviewWindowTest : public testing::Test {
 protected:
  PreviewWindowTest() {
    WriteExampleFile(one_, {",", false, false, '.'});
    WriteExampleFile(two_, {"\t", true, true, '.'});
  }
  TempFolder folder_;
  std::string one_ = folder_.File("une-voie.txt");
  std::string two_ = folder_.File("deux-voies.txt");
};

TEST_F(PreviewWindowTest, OpensByNameAndByDropAtAnySize) {
  win32::PreviewWindow window(GetModuleHandleA(nullptr), false);
  window.Show(SW_SHOWNOACTIVATE);
  window.OpenFile(one_);
  ASSERT_EQ(window.Plot().error, "");
  EXPECT_EQ(window.Plot().channels.size(), 1u);
  EXPECT_TRUE(WindowTitle(window.handle()) == L"Aper\u00e7u \u2014 une-voie.txt");

  // A second file, dropped, replaces the first.
  SendMessageA(window.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(two_)), 0);
  EXPECT_EQ(window.Plot().path, two_);
  EXPECT_EQ(window.Plot().channels.size(), 2u);

  for (const SIZE size : {SIZE{420, 300}, SIZE{1400, 800}}) {
    SetWindowPos(window.handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump([] { return true; });
    RECT client{};
    GetClientRect(window.handle(), &client);
    const plot::PlotScene scene = window.Scene();
    ASSERT_GT(client.right, 0);
    EXPECT_NEAR(scene.width, client.right, 1.0);
    ASSERT_EQ(scene.frames.size(), 2u);
    EXPECT_GT(PixelsOf(scene, plot::InkColour(plot::Ink::kChannel0)), 50);
    EXPECT_GT(PixelsOf(scene, plot::InkColour(plot::Ink::kChannel1)), 50);
    // The whole path is in the picture.
    EXPECT_TRUE(std::any_of(scene.labels.begin(), scene.labels.end(),
                            [&](const plot::Label& label) { return label.text == two_; }));
  }

  const std::string svg = folder_.File("image.svg");
  ASSERT_TRUE(window.SavePicture(svg));
  std::ifstream in(svg, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_NE(text.find("<polyline"), text.rfind("<polyline"));
  in.close();
  DeleteFileA(svg.c_str());

  const HWND handle = window.handle();
  SendMessageA(handle, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(IsWindow(handle));
}

TEST_F(PreviewWindowTest, CtrlOOpensTheChosenFile) {
  win32::PreviewWindow window(GetModuleHandleA(nullptr), false);
  window.Show(SW_SHOW);
  window.OpenFile(one_);
  SetForegroundWindow(window.handle());
  SetFocus(window.handle());
  Pump([] { return true; });
  DialogScript script;
  script.ThenSave(two_);
  Press({VK_CONTROL, 'O'});
  ASSERT_TRUE(Pump([&] { return window.Plot().path == two_; })) << window.Plot().path;
  EXPECT_TRUE(script.Finished());
}

// Names the ANSI code page cannot hold, by every way a file comes in and
// goes out; the keys typed as the user types them, through the message loop.
TEST_F(PreviewWindowTest, NamesOutsideTheCodePageOpenSaveAndCopy) {
  const std::filesystem::path folder(std::wstring(folder_.path().begin(), folder_.path().end()));
  const std::filesystem::path omega = folder / L"\u03a9mega.txt";    // Ωmega.txt
  const std::filesystem::path japan = folder / L"\u65e5\u672c.txt";  // 日本.txt
  const std::filesystem::path emoji = folder / L"\U0001F600 \u00e9moji.txt";
  ASSERT_TRUE(CopyFileW(std::filesystem::path(one_).c_str(), omega.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(std::filesystem::path(two_).c_str(), japan.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(std::filesystem::path(two_).c_str(), emoji.c_str(), FALSE));

  win32::PreviewWindow window(GetModuleHandleW(nullptr), false);
  window.Show(SW_SHOW);
  window.OpenFile(omega);
  ASSERT_EQ(window.Plot().error, "");
  EXPECT_EQ(window.Plot().channels.size(), 1u);
  EXPECT_TRUE(window.File() == omega);
  EXPECT_TRUE(WindowTitle(window.handle()) == L"Aper\u00e7u \u2014 \u03a9mega.txt");

  SendMessageW(window.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(japan)), 0);
  ASSERT_EQ(window.Plot().error, "");
  EXPECT_EQ(window.Plot().channels.size(), 2u);
  EXPECT_TRUE(window.File() == japan);
  EXPECT_TRUE(WindowTitle(window.handle()) == L"Aper\u00e7u \u2014 \u65e5\u672c.txt");

  SetForegroundWindow(window.handle());
  SetFocus(window.handle());
  Pump([] { return true; });
  {
    DialogScript script;
    script.ThenSave(emoji.native());
    Press({VK_CONTROL, 'O'});
    ASSERT_TRUE(Pump([&] { return window.File() == emoji; })) << window.Plot().path;
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(window.Plot().error, "");
    EXPECT_EQ(window.Plot().channels.size(), 2u);
  }

  // Ctrl+S offers the data file's name with ".svg", and writes there.
  const std::filesystem::path picture = folder / L"\u65e5\u672c \u03a9.svg";
  {
    DialogScript script;
    script.ThenSave(picture.native());
    Press({VK_CONTROL, 'S'});
    ASSERT_TRUE(Pump([&] { return script.Finished() && GetFileAttributesW(picture.c_str()) != INVALID_FILE_ATTRIBUTES; }));
    EXPECT_TRUE(script.unexpected.empty());
    ASSERT_EQ(script.offered_names.size(), 1u);
    EXPECT_NE(script.offered_names[0].find("moji.svg"), std::string::npos) << script.offered_names[0];
    const std::string svg = BytesOf(picture);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<polyline"), svg.rfind("<polyline"));
    // The file's name, in UTF-8, is the picture's title.
    EXPECT_NE(svg.find("\xF0\x9F\x98\x80 \xC3\xA9moji.txt</text>"), std::string::npos);
  }

  // Ctrl+C puts the picture on the clipboard as a bitmap of the window's size.
  ASSERT_TRUE(OpenClipboard(window.handle()));
  EmptyClipboard();
  CloseClipboard();
  Press({VK_CONTROL, 'C'});
  ASSERT_TRUE(Pump([] { return IsClipboardFormatAvailable(CF_BITMAP) != FALSE; }));
  ASSERT_TRUE(OpenClipboard(window.handle()));
  const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bitmap, nullptr);
  BITMAP shape{};
  GetObjectW(bitmap, sizeof shape, &shape);
  RECT client{};
  GetClientRect(window.handle(), &client);
  EXPECT_EQ(shape.bmWidth, client.right);
  EXPECT_EQ(shape.bmHeight, client.bottom);
  EXPECT_GT(PixelsOf(bitmap, plot::InkColour(plot::Ink::kChannel0)), 50);
  EXPECT_GT(PixelsOf(bitmap, plot::InkColour(plot::Ink::kChannel1)), 50);
  CloseClipboard();
}

// The preview after a transfer of the main window: shown without taking
// the focus, reused for the next transfer.
TEST(PreviewAfterTransfer, ShowsTheFileWhileTheMainWindowKeepsTheFocus) {
  while (HMODULE driver = GetModuleHandleA(kGpibLibraryFile)) FreeLibrary(driver);
  TempFolder folder;
  _putenv_s("ACQ3091_SIM", ("log=" + folder.File("sim.log")).c_str());
  WindowApp app;
  for (const char* name : {"premier.txt", "second.txt"}) {
    DialogScript script;
    script.ThenSave(folder.File(name));
    app.Click(form::Control::kTransferButton);
    ASSERT_TRUE(app.PumpUntil([&] {
      win32::PreviewWindow* preview = win32::TransferPreviewWindow();
      return script.Finished() && preview != nullptr && IsWindowVisible(preview->handle()) &&
             preview->Plot().path == folder.File(name);
    }, 60000));
    app.PumpFor(100);
    EXPECT_EQ(GetActiveWindow(), app.handle());
    EXPECT_EQ(app.Focus(), form::Control::kTransferButton);
    EXPECT_EQ(win32::TransferPreviewWindow()->Plot().SampleCount(), 4000u);
  }
  _putenv_s("ACQ3091_SIM", "");
}

}  // namespace
}  // namespace acq::test
