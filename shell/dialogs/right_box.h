// Trighrbox: "关于", the product's banner, version and contact lines. The
// version and the web address are links that open in the web browser.
#pragma once

#include "controls/xp/xp_button.h"
#include "platform/vcl/vcl.h"

constexpr char kLogoFile[] = ".\\logo.bmp";
constexpr int kBannerHeight = 80;

class Trighrbox : public TForm {
 public:
  // The banner from .\logo.bmp when there is one, else the built-in one.
  explicit Trighrbox(TComponent* owner);

  // The web address; the update log of this version.
  void Label8Click();
  void Label10Click();

  TImage* Image1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label9;
  TLabel* Label10;  // the version link
  TLabel* Label3;
  TLabel* Label4;
  TPanel* Bevel1;  // the separator
  TLabel* Label5;
  TLabel* Label6;
  TLabel* Label8;  // the web address link
  TXPButton* Button1;
};

// The frame's "关于(&A)": the box, modally.
void RunAboutBox();
