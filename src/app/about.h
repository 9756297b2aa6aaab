#ifndef VELKARO_ABOUT_H
#define VELKARO_ABOUT_H

#include <QWidget>

namespace Ui {
class About;
}

// The small "Information" window shown from the "?" menu: name, version and
// authorship over the background picture, with an "OK" button that hides it.
class About : public QWidget
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);
    ~About() override;

    // Sets the title, the button and the text again from the translations
    // current at this moment.
    void retranslate();

private:
    Ui::About *ui;
};

#endif
