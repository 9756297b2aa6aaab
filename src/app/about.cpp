#include "app/about.h"

#include <QBrush>
#include <QPalette>
#include <QKeySequence>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>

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

    // Esc closes the window, and so does Enter on its button, which has the
    // focus when the window opens.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    ui->pushButton->setAutoDefault(true);
    ui->pushButton->setDefault(true);
    setFocusProxy(ui->pushButton);
}

About::~About()
{
    delete ui;
}

void About::retranslate()
{
    ui->retranslateUi(this);
}
