/*
 * Gives the base changer an Update that reports it finished at once.
 */
#include "gui/gui_changer.h"

bool GUIChanger::Update(float, GUIControl*) { return true; }
