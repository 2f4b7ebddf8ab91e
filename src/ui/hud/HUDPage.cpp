/*
 * Stores the HUD view's look for subclasses to read.
 */
#include "HUDPage.h"

HUDPage::HUDPage(const HUDLook& look, QWidget* parent) : QWidget(parent), m_look(look) {}
