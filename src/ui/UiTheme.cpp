#include "ui/UiTheme.h"

#include "platform/canvas/SpriteFactory.h"

namespace dd {
namespace {

UiTheme Painted() {
  UiTheme t;
  t.panel = SpriteFactory::GradientPanel(96, 96, 36, t.panelTop, t.panelBottom);
  t.rounded = SpriteFactory::RoundedRect(64, 64, 26);
  t.pill = SpriteFactory::RoundedRect(64, 64, 31);
  t.bar = SpriteFactory::RoundedRect(24, 64, 6);
  t.circle = SpriteFactory::Circle(128);
  t.ring = SpriteFactory::Ring(160, 14);
  t.star = SpriteFactory::Star(128);
  t.gear = SpriteFactory::Gear(128);
  t.check = SpriteFactory::Check(128);
  t.cross = SpriteFactory::Cross(128);
  t.arrow = SpriteFactory::Arrow(128);
  t.coin = SpriteFactory::Coin(128);
  return t;
}

}  // namespace

UiTheme UiTheme::Default() {
  // Every screen's builder asks for the theme, and painting its sprites costs several
  // milliseconds: they are painted once per process and shared, as sprites never change.
  static const UiTheme theme = Painted();
  return theme;
}

}  // namespace dd
