// SPDX-License-Identifier: MIT
/* A stand-in for the GPIB driver library, for the fuzz targets. It has the
   real library's file name and exports, so the program binds it through its
   ordinary path; every call is handed on to functions that the fuzz target
   installs, and the status variables are the target's to set. */
#ifndef ACQ_FAKE_GPIB_H
#define ACQ_FAKE_GPIB_H

#ifdef __cplusplus
extern "C" {
#endif

struct FakeGpibCalls {
  int (*clr)(int ud);
  int (*dev)(int board, int pad, int sad, int tmo, int eot, int eos);
  int (*onl)(int ud, int online);
  int (*rd)(int ud, void* buffer, long count);
  int (*wrt)(int ud, const void* buffer, long count);
};

/* Looked up with dlsym by the fuzz target. */
typedef void (*FakeGpibInstallFn)(const struct FakeGpibCalls* calls);
#define ACQ_FAKE_GPIB_INSTALL "acq_fake_gpib_install"

#ifdef __cplusplus
}
#endif

#endif
