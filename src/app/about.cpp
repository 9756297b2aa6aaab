#include "app/about.h"

#include <QBrush>
#include <QPalette>
#include <QPixmap>

#include "ui_about.h"

// The text in about.ui (and its English twin in resources/velkaro_en.ts)
// states the version as the literal "1.0", the first two components of the
// project version in the top-level CMakeLists.txt. A new major or minor
// version must be written into both texts.
About::About(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::About)
{
    ui->setupUi(this);

    // The browser has no frame and paints no background of its own, so the
    // window's picture shows through behind the text.
    ui->textBrowser->viewport()->setAutoFillBackground(false);
    ui->textBrowser->setOpenExternalLinks(true);

    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(QStringLiteral(":/icons/bg_credits.png"))));
    setAutoFillBackground(true);
    setPalette(palette);
}

About::~About()
{
    delete ui;
}

void About::retranslate()
{
    ui->retranslateUi(this);
}
