// CZtIndexRefother: one cross-instrument operand such as "CU0901$CLOSE": a
// bar field of another instrument, read at the bar of the same time.
#pragma once

#include "formula/evaluation/calc_context.h"
#include "formula/evaluation/reference_source.h"
#include "marketdata/instruments/stkptr.h"

class CZtIndexRefother {
 public:
  static constexpr int kCodeSize = 8;
  // Plain codes hold at most this many bytes; the SH/SZ form has 8.
  static constexpr int kMaxPlainCode = 6;

  CZtIndexRefother() = default;
  ~CZtIndexRefother();
  CZtIndexRefother(const CZtIndexRefother&) = delete;
  CZtIndexRefother& operator=(const CZtIndexRefother&) = delete;

  // The market (kAnyMarket for a plain code) and the code (bounded to 7 bytes).
  void SetCode(BYTE market, const char* code, int length);
  void SetField(LibFunction field) { field_ = field; }

  // Acquires the agent of the resolved instrument for (window, kind,
  // period) before it releases the agent held so far, so rebinding to the
  // same series keeps its data loaded. False when there is no code.
  bool Bind(HWND window, int agentKind, DWORD period);
  // Releases the agent, if any.
  void Unbind();
  // The field of the other instrument at its last bar not later than the
  // chart's current bar; 0 when unbound or before its first bar.
  double Evaluate(const CALCCTX& ctx) const;
  // Same market and instrument index.
  bool IsInstrument(const STKPTR& instrument) const;

  BYTE Market() const { return market_; }
  const char* Code() const { return code_; }
  bool IsResolved() const { return resolved_; }
  int Agent() const { return agent_; }

 private:
  BYTE market_ = kAnyMarket;
  char code_[kCodeSize] = {};
  bool resolved_ = false;
  ResolvedInstrument instrument_{kAnyMarket, 0xFFFF, 1};
  int agent_ = -1;
  HWND window_ = nullptr;
  LibFunction field_ = nullptr;
};

// The index of the last bar whose time is not later than `time` (unsigned
// comparison), or -1 when there is none. Bars ascend in time.
int FindBarAtOrBefore(const BARDATA* bars, int count, PACKTIME time);
