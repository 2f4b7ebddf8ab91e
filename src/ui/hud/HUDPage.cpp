#include "HUDPage.h"

QString HUDLook::pick(const char* en, const char* id) const
{
    return QString::fromUtf8(language == AppLanguage::en ? en : id);
}

HUDPage::HUDPage(const HUDLook& look, QWidget* parent) : QWidget(parent), m_look(look) {}
