#include "app/about.h"

About::About(QWidget *parent)
    : QWidget(parent)
{
    retranslate();
}

About::~About() = default;

void About::retranslate()
{
    setWindowTitle(tr("Информация"));
}
