/*
 * Fills the top panel's counters, rank and avatar, and keeps the visible counters in a row.
 * Counter changes go through SetCounter, which ends in Resize, since a new text can change a
 * pill's width. Showing and hiding the whole panel switches its canvas, while the parts have their
 * own visibility.
 */
#include "ui/UIPlayerPanel.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RoundMask.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "progression/DataFormat.h"
#include "ui/UIAnimation.h"
#include "ui/UICustomButton.h"

namespace dd {

float UIPlayerPanel::UIInfoPanel::width() const {
  RectTransform* rt = transform.get();
  // Zero is what makes Resize leave a hidden counter out of the row.
  return visible() && rt ? rt->size().x : 0.0f;
}

void UIPlayerPanel::UIRankView::SetStyle(int index) {
  if (index < 0 || size_t(index) >= styles.size()) return;
  if (Text* t = text.get()) t->color = styles[size_t(index)].text;
  if (Image* i = image.get()) i->color = styles[size_t(index)].image;
}

std::string UIPlayerPanel::MoneyToString(int32_t value, int32_t limit) {
  // The limit is applied before the format is chosen: with a limit of 999999, 1500000 is formatted
  // as 999999, and 99999 is still printed in full.
  int32_t v = std::min(value, limit);
  return v < 100000 ? std::to_string(v) : DataFormat::MoneyToText(v);
}

void UIPlayerPanel::Awake() {
  // A canvas assigned beforehand is kept; the one on this object is the fallback.
  if (!canvas) canvas = gameObject().GetComponent<Canvas>();
}

void UIPlayerPanel::Start() {
  Ref<UIPlayerPanel> self(this);
  if (UICustomButton* b = profileButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->onProfileClicked.Invoke();
    });
}

void UIPlayerPanel::Show(int32_t stars, int32_t money, int32_t boosters, int32_t rank) {
  SetStars(stars);
  SetMoney(money);
  SetBoosters(boosters);
  SetRank(rank);
  Show(true, true, true, true);
}

void UIPlayerPanel::Show(bool stars, bool money, bool booster, bool rank) {
  starsPanel.SetVisible(stars);
  moneyPanel.SetVisible(money);
  boosterPanel.SetVisible(booster);
  rankView.SetVisible(rank);
  // Must follow the visibility changes, because the row is built from the widths of visible
  // counters.
  Resize();
  SetShow(true);
}

void UIPlayerPanel::SetStars(int32_t value, bool animated) {
  SetCounter(starsPanel, std::to_string(std::min(value, starsLimit)), animated);
}

void UIPlayerPanel::SetMoney(int32_t value, bool animated) {
  SetCounter(moneyPanel, MoneyToString(value, moneyLimit), animated);
}

void UIPlayerPanel::SetBoosters(int32_t value, bool animated) {
  SetCounter(boosterPanel, std::to_string(std::min(value, boostersLimit)), animated);
}

void UIPlayerPanel::SetCounter(UIInfoPanel& panel, std::string text, bool animated) {
  panel.SetText(std::move(text));
  if (animated)
    if (UIAnimation* a = panel.animation.get()) a->Play();
  Resize();
}

void UIPlayerPanel::SetRank(int32_t value) {
  // No Resize here: the badge isn't part of the counter row.
  if (Text* t = rankView.text.get()) t->SetText(std::to_string(std::min(value, rankView.limit)));
}

void UIPlayerPanel::SetAvatar(SpritePtr picture) {
  avatar_ = std::move(picture);
  if (Image* view = avatarView.get()) {
    // avatar_ keeps the uncut picture, so avatar() returns what was passed in and the round cut is
    // made for the view alone.
    view->sprite = avatar_ ? RoundMask::Cut(avatar_) : defaultAvatar;
    view->color = avatar_ ? Color::white() : defaultColor;
  }
  if (GameObject* figure = defaultFigure.get()) figure->SetActive(!avatar_);
}

void UIPlayerPanel::ShowProfileButton() {
  if (UICustomButton* b = profileButton.get()) b->SetShow(true);
}

void UIPlayerPanel::HideProfileButton() {
  if (UICustomButton* b = profileButton.get()) b->SetShow(false);
}

void UIPlayerPanel::Hide() { SetShow(false); }

bool UIPlayerPanel::show() const {
  // The canvas holds the shown state, so a panel without one counts as hidden.
  Canvas* c = canvas.get();
  return c && c->enabled();
}

void UIPlayerPanel::SetShow(bool value) {
  if (Canvas* c = canvas.get()) c->SetEnabled(value);
}

void UIPlayerPanel::Resize() {
  float x = rowStart, total = 0.0f;
  for (UIInfoPanel* panel : {&starsPanel, &moneyPanel, &boosterPanel}) {
    float w = panel->width();
    if (w <= 0.0f) continue;
    // Counters are placed by their middle, so half the width is added to the left edge. With
    // rowStart 0, spacing 12 and widths 100 and 80, they land at 50 and 152. A hidden counter
    // takes neither width nor gap.
    if (RectTransform* rt = panel->transform.get()) rt->SetAnchoredPosition({x + w / 2, rt->anchoredPosition().y});
    x += w + spacing;
    total += w;
  }
  background.SetVisible(total > 0.0f);
  background.SetSize({total, 0.0f});
}

}  // namespace dd
