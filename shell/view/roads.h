// ViewRoads: what the frame's message roads, the heartbeat and the
// subscription rebuild ask of a view beyond its Notify. A content view
// derives from it beside its form class and overrides what its kind does;
// the frame finds it with dynamic_cast, so a view without it is skipped.
#pragma once

#include <vector>

#include "foundation/containers/earray.h"
#include "marketdata/instruments/stkptr.h"
#include "shell/view/reply_key.h"

class ViewRoads {
 public:
  virtual ~ViewRoads() = default;
  // Replies: whether the view shows now what the reply answers, and taking
  // it. The frame's one road of replies (DeliverReply) asks the first before
  // the second, so a reply for what the user has left reaches no view.
  virtual bool Shows(const ReplyKey& /*key*/) const { return false; }
  virtual void TakeReply(const ReplyKey& /*key*/) {}
  // News views: the list again, one pushed line at the top, and the type the
  // view is filtered on (0 none).
  virtual void RefillNewsList() {}
  virtual void InsertNewsLine(const char* /*line*/, DWORD /*newsId*/) {}
  virtual DWORD NewsTypeFilter() const { return 0; }
  // Quote lists: repaint the grid; re-sort after a reconnection, true when
  // that asked the server for a ranking; the visible rows whose information
  // record has not arrived; forget a deleted block's tab; draw the
  // fast-change cells again once their values have arrived.
  virtual void RepaintGrid() {}
  virtual bool ResortAfterReconnect() { return false; }
  virtual void CollectRowsNeedingData(EArray<STKMS>& /*list*/) {}
  virtual void RemoveBlockTab(int /*blockId*/) {}
  virtual void RepaintFastChangeColumn() {}
  // Charts: the day starts again; the information panel repaints; a new
  // K-line layout after a property change.
  virtual void ResetDay() {}
  virtual void RepaintInfoPanel() {}
  virtual void ApplyChartProperties() {}
  // Charts, across a new name table of one market: the instruments they
  // show beside their own (overlays, a spread's partner), in a fixed order,
  // noted by code while the old table stands; then the same list with those
  // of the market at their new places, and whether the chart's own
  // instrument moved. The chart shows the contracts it showed: what moved
  // loads afresh, and formulas naming instruments find them again.
  virtual std::vector<STKPTR> OtherInstruments() const { return {}; }
  virtual void FollowNameTable(const std::vector<STKPTR>& /*others*/, bool /*ownMoved*/) {}
  // K-line views: the zoom level the options set (SETTING.INI ZoomLevel).
  virtual void SetZoomLevel(int /*level*/) {}
};
