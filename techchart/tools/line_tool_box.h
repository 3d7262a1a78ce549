// TLineToolBox: the drawing-tool palette "画线" of K-line charts, a column
// (or two) of flat 25 x 25 buttons in a panel of its own at the main frame's
// left. A tool button selects the tool of the chart's next press (the frame
// keeps it); "全部删除" deletes every figure of the active chart after a
// question; "螺历" switches the active chart's date-projection table. The
// buttons keep no state of their own: a click asks the frame or the chart,
// and ShowState puts every button as the frame's tool and the active chart's
// table say. The palette never takes activation or the keyboard focus from
// the frame.
#pragma once

#include "shell/frame/window/service_standins.h"

class TForm;
class TPanel;
class TSpeedButton;
class TTechForm;

class TLineToolBox : public LineToolBox {
 public:
  TLineToolBox() = default;
  ~TLineToolBox() override;

  // The frame's side: the panel and palette made on first showing.
  void SetShown(bool shown) override;
  void ShowState() override;
  void ToolChosen() override { DropUnfinishedFigures(); }
  bool Made() const override { return form_ != nullptr; }
  bool ToolDown(int code) const override;

  // The width the palette needs at `height`: one column above 728 pixels.
  static int WidthForHeight(int height);
  // A tool button (B1-B29 by code), or null before the palette is made.
  TSpeedButton* Button(int code) const;
  TForm* Form() const { return form_; }
  TPanel* Panel() const { return panel_; }

  void BClick(TSpeedButton* button);
  void B28Click();
  // The buttons laid out for the form's height.
  void FormResize();
  // Hidden, its tool's button raised, the frame's button up and no K-line
  // view's drawing-tool item checked.
  void FormClose();

 private:
  class PalettePanel;
  class PaletteForm;
  void Make();
  void FitToPanel();
  // The frame's panel and palette are gone with the frame.
  void Forget();
  // The tool changed: the page's K-line charts drop a figure still being placed.
  void DropUnfinishedFigures();
  TPanel* panel_ = nullptr;
  TForm* form_ = nullptr;
  TSpeedButton* buttons_[30] = {};
};

// The installed palette; null before InstallTechCharts.
TLineToolBox* LineTools();
// The page's active view when it is a K-line chart, else null.
TTechForm* ActiveKLineChart();
