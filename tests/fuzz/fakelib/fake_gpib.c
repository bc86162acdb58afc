// SPDX-License-Identifier: MIT
/* The driver library's eleven names, each call handed on to the fuzz target. */
#include "fake_gpib.h"

int ibsta;
int iberr;
int ibcnt;

static const struct FakeGpibCalls* installed;

void acq_fake_gpib_install(const struct FakeGpibCalls* calls) { installed = calls; }

int ibclr(int ud) { return installed->clr(ud); }
int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  return installed->dev(board, pad, sad, tmo, eot, eos);
}
int ibonl(int ud, int online) { return installed->onl(ud, online); }
int ibrd(int ud, void* buffer, long count) { return installed->rd(ud, buffer, count); }
int ibwrt(int ud, const void* buffer, long count) { return installed->wrt(ud, buffer, count); }

/* Bound by the program but never called. */
int ibrsp(int ud, char* poll) {
  (void)ud;
  *poll = 0;
  return ibsta = 0x0100;
}
int ibtrg(int ud) {
  (void)ud;
  return ibsta = 0x0100;
}
int ibwait(int ud, int mask) {
  (void)ud;
  (void)mask;
  return ibsta = 0x0100;
}
