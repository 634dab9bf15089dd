/*
 * Implements the base control's changer handling and sprite helpers. RunChangers steps the
 * changers in order, with the frame time in seconds. It deletes each changer that finishes and
 * stops after a blocking one. AddChanger takes ownership, counts the work given and applies the
 * changer once at time zero.
 */
#include "gui/gui_control.h"

#include "engine/render/sprite_atlas.h"
#include "gui/gui_changer.h"

GUIControl::~GUIControl() { ClearChangers(); }

void GUIControl::RunChangers(float dtMs) {
  // Milliseconds to seconds: a 16 ms frame becomes 0.016.
  const float dt = static_cast<float>(dtMs / 1000.0);
  size_t i = 0;
  while (i < changers.size()) {
    GUIChanger* c = changers[i];
    const bool finished = c->Update(dt, this);
    // Read before the changer may go: a blocking changer ends the pass even
    // in the update in which it finishes.
    const bool blocking = c->blocking;
    if (finished) {
      delete c;
      // i stays put after the erase, because the next changer has moved into slot i.
      changers.erase(changers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
    if (blocking) break;
  }
}

bool GUIControl::HandleEvent(int, int) { return false; }

void GUIControl::SetPosSize(float x, float y, float w, float h) { rect = Rect(x, y, x + w, y + h); }

void GUIControl::SetSprite(Sprite* s) {
  sprite = s;
  if (s) uv = Rect(s->u0, s->v0, s->u1, s->v1);
}

void GUIControl::LoadPictures() { LoadPicture(sprite); }

void GUIControl::LoadPicture(Sprite* s) {
  if (s && SpriteAtlas::instance) SpriteAtlas::instance->LoadTexture(*s);
}

void GUIControl::AddChanger(GUIChanger* c) {
  if (!c) return;
  changers.push_back(c);
  ++workGiven;
  c->Update(0.0f, this);
}

void GUIControl::ClearChangers() {
  for (GUIChanger* c : changers) delete c;
  changers.clear();
}

void GUIControl::SizeToSprite() {
  if (!sprite) return;
  rect.x1 = rect.x0 + sprite->width;
  rect.y1 = rect.y0 - sprite->height;
}
