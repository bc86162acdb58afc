#include "gpib/gpib_driver.hpp"

#include <string>

#include "common/shell.hpp"
#include "gpib/bus_setting.hpp"
#include "gpib/dynamic_library.hpp"
#include "gpib/gpib_adapter.hpp"

namespace acq {

void* GpibLibrary = nullptr;
IbclrFn ibclr = nullptr;
IbdevFn ibdev = nullptr;
IbonlFn ibonl = nullptr;
IbrdFn ibrd = nullptr;
IbrspFn ibrsp = nullptr;
IbtrgFn ibtrg = nullptr;
IbwaitFn ibwait = nullptr;
IbwrtFn ibwrt = nullptr;
StatusSource IbstaSource;
StatusSource IberrSource;
StatusSource IbcntSource;
std::int32_t GpibDevice = 0;

namespace {

template <typename Fn>
Fn FunctionFrom(void* symbol) {
  return reinterpret_cast<Fn>(symbol);
}

StatusSource StatusFrom(void* symbol) {
  StatusSource source;
  if (kStatusThroughFunctions) {
    source.function = FunctionFrom<StatusFn>(symbol);
  } else {
    source.variable = static_cast<const volatile std::int32_t*>(symbol);
  }
  return source;
}

}  // namespace

void LoadGpibDriver() {
  std::string error;
  GpibLibrary = LoadLibraryByName(kGpibLibraryFile, error);
  if (GpibLibrary == nullptr) {
    throw FatalReport({"LoadLibrary FAILED!  " + error}, {});
  }

  // All eleven look-ups first, then one test.
  void* const status = LookUpSymbol(GpibLibrary, kIbstaName);
  void* const error_code = LookUpSymbol(GpibLibrary, kIberrName);
  void* const count = LookUpSymbol(GpibLibrary, kIbcntName);
  void* const clr = LookUpSymbol(GpibLibrary, "ibclr");
  void* const dev = LookUpSymbol(GpibLibrary, "ibdev");
  void* const onl = LookUpSymbol(GpibLibrary, "ibonl");
  void* const rd = LookUpSymbol(GpibLibrary, "ibrd");
  void* const rsp = LookUpSymbol(GpibLibrary, "ibrsp");
  void* const trg = LookUpSymbol(GpibLibrary, "ibtrg");
  void* const wait = LookUpSymbol(GpibLibrary, "ibwait");
  void* const wrt = LookUpSymbol(GpibLibrary, "ibwrt");
  ibclr = FunctionFrom<IbclrFn>(clr);
  ibdev = FunctionFrom<IbdevFn>(dev);
  ibonl = FunctionFrom<IbonlFn>(onl);
  ibrd = FunctionFrom<IbrdFn>(rd);
  ibrsp = FunctionFrom<IbrspFn>(rsp);
  ibtrg = FunctionFrom<IbtrgFn>(trg);
  ibwait = FunctionFrom<IbwaitFn>(wait);
  ibwrt = FunctionFrom<IbwrtFn>(wrt);

  if (status == nullptr || error_code == nullptr || count == nullptr || clr == nullptr ||
      dev == nullptr || onl == nullptr || rd == nullptr || rsp == nullptr || trg == nullptr ||
      wait == nullptr || wrt == nullptr) {
    throw FatalReport({"GetProcAddress FAILED!"}, [] { FreeLibraryHandle(GpibLibrary); });
  }

  IbstaSource = StatusFrom(status);
  IberrSource = StatusFrom(error_code);
  IbcntSource = StatusFrom(count);
}

void BindBus(const BusChoice& bus) {
  if (bus.kind == BusChoice::Kind::kDriver) {
    LoadGpibDriver();
  } else {
    BindAdapter(bus);
  }
}

void ReleaseGpibDriver() {
  CloseAdapterPort();
  if (GpibLibrary != nullptr) {
    FreeLibraryHandle(GpibLibrary);
  }
}

void ReleaseBoundBackEnd() {
  if (AdapterBound()) {
    CloseAdapterPort();
  } else {
    FreeLibraryHandle(GpibLibrary);
  }
}

}  // namespace acq
