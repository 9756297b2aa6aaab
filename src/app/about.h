#ifndef VELKARO_ABOUT_H
#define VELKARO_ABOUT_H

#include <QWidget>

// The small "Information" window shown from the "?" menu.
class About : public QWidget
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);
    ~About() override;

    void retranslate();
};

#endif
