// SPDX-License-Identifier: MIT
#include "gpib/gpib_driver.hpp"

#include <string>

#include "gpib/gpib_failure.hpp"
#include "gpib/dynamic_library.hpp"

namespace acq {
namespace {

// Binds the GPIB driver library at run time and passes bus calls on to it. The DriverBus
// constructor loads the library and looks up its symbols, and throws unless all are found, so a
// bus that exists is fully bound. Each bus takes one reference to the library and its destructor
// leaves that reference standing; ReleaseAtFailure or ReleaseDriverLibrary gives one back.
template <typename Fn>
Fn FunctionFrom(void* symbol) {
  return reinterpret_cast<Fn>(symbol);
}

// The member left null matters as much as the one set: StatusSource::Read tests `variable` to
// choose between reading it and calling `function`.
StatusSource StatusFrom(void* symbol) {
  StatusSource source;
  if (kStatusThroughFunctions) {
    source.function = FunctionFrom<StatusFn>(symbol);
  } else {
    source.variable = static_cast<const volatile std::int32_t*>(symbol);
  }
  return source;
}

class DriverBus final : public GpibBus {
 public:
  DriverBus() {
    std::string error;
    library_ = LoadLibraryByName(kGpibLibraryFile, error);
    if (library_ == nullptr) {
      throw BindingFailure("LoadLibrary FAILED!  " + error);
    }

    // All eleven look-ups first, then one test.
    void* const status = LookUpSymbol(library_, kIbstaName);
    void* const error_code = LookUpSymbol(library_, kIberrName);
    void* const count = LookUpSymbol(library_, kIbcntName);
    void* const clr = LookUpSymbol(library_, "ibclr");
    void* const dev = LookUpSymbol(library_, "ibdev");
    void* const onl = LookUpSymbol(library_, "ibonl");
    void* const rd = LookUpSymbol(library_, "ibrd");
    // ibrsp, ibtrg and ibwait are only required to exist: no call of this bus uses them, yet a
    // library without them is refused.
    void* const rsp = LookUpSymbol(library_, "ibrsp");
    void* const trg = LookUpSymbol(library_, "ibtrg");
    void* const wait = LookUpSymbol(library_, "ibwait");
    void* const wrt = LookUpSymbol(library_, "ibwrt");
    ibclr_ = FunctionFrom<IbclrFn>(clr);
    ibdev_ = FunctionFrom<IbdevFn>(dev);
    ibonl_ = FunctionFrom<IbonlFn>(onl);
    ibrd_ = FunctionFrom<IbrdFn>(rd);
    ibwrt_ = FunctionFrom<IbwrtFn>(wrt);

    if (status == nullptr || error_code == nullptr || count == nullptr || clr == nullptr ||
        dev == nullptr || onl == nullptr || rd == nullptr || rsp == nullptr || trg == nullptr ||
        wait == nullptr || wrt == nullptr) {
      // The destructor does not run when a constructor throws, so the reference is let go here.
      FreeLibraryHandle(library_);
      throw BindingFailure("GetProcAddress FAILED!");
    }

    ibsta_ = StatusFrom(status);
    iberr_ = StatusFrom(error_code);
    ibcnt_ = StatusFrom(count);
  }

  // The library stays loaded: its reference is the next transfer's too,
  // until the window closes.
  ~DriverBus() override = default;

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override {
    return ibdev_(board, pad, sad, tmo, eot, eos);
  }
  int Ibclr(int ud) override { return ibclr_(ud); }
  int Ibonl(int ud, int online) override { return ibonl_(ud, online); }
  int Ibrd(int ud, void* buffer, std::size_t count) override {
    return ibrd_(ud, buffer, static_cast<GpibCount>(count));
  }
  int Ibwrt(int ud, const void* buffer, std::size_t count) override {
    return ibwrt_(ud, buffer, static_cast<GpibCount>(count));
  }
  // Reads the library's current values, so a caller takes them before its next driver call
  // replaces them.
  BusStatus Status() const override { return {ibsta_.Read(), iberr_.Read(), ibcnt_.Read()}; }

  // The stored pointers may lead into an unloaded library after this, so no other call on the bus
  // may follow.
  void ReleaseAtFailure() override { FreeLibraryHandle(library_); }

 private:
  void* library_ = nullptr;
  IbclrFn ibclr_ = nullptr;
  IbdevFn ibdev_ = nullptr;
  IbonlFn ibonl_ = nullptr;
  IbrdFn ibrd_ = nullptr;
  IbwrtFn ibwrt_ = nullptr;
  StatusSource ibsta_;
  StatusSource iberr_;
  StatusSource ibcnt_;
};

}  // namespace

std::unique_ptr<GpibBus> OpenDriverBus(const BusChoice&, const ControllerTimes&) {
  return std::make_unique<DriverBus>();
}

// Goes by file name because no bus, and so no handle, need exist at that moment.
void ReleaseDriverLibrary() { ReleaseLoadedLibrary(kGpibLibraryFile); }

}  // namespace acq
