/*
 * Checks the About window against fixed expectations: its geometry, its background picture, the
 * behaviour of its button, and the text and formatting of its eight paragraphs in Russian and
 * English. Each test builds its own About, finds the button and the browser by object name and
 * reads the browser's document. Russian is what the window shows with no translator installed; a
 * scoped helper installs the English one and has the window redo its texts. That translator is
 * application-wide, so it has to be gone again before the next test runs. The program has its own
 * main because the home folder must be prepared before the application object exists.
 */
#include <memory>

#include <QApplication>
#include <QBrush>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTranslator>
#include <QtTest>

#include "app/about.h"
#include "replay/version.h"
#include "fixture/testhome.h"

namespace {

QPushButton *button(About &about)
{
    // Null when the window has no child of this type and name; form() verifies that it is there.
    return about.findChild<QPushButton *>(QStringLiteral("pushButton"));
}

QTextBrowser *browser(About &about)
{
    return about.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
}

// Shows `about` in English while it lives.
class English
{
public:
    // The window must outlive this object, since the destructor retranslates it too; declare it
    // after the About.
    explicit English(About &about)
        : about(about)
    {
        // The result is kept because a constructor cannot return it. Tests verify it first, so
        // that a missing translation shows up as such and not as a text mismatch.
        loaded = translator.load(QStringLiteral(":/velkaro_en.qm"));
        QCoreApplication::installTranslator(&translator);
        about.retranslate();
    }
    // Also runs when a failed check returns from the test early, so English cannot leak into the
    // Russian rows that follow. The translator is removed first; otherwise retranslate() would
    // pick up English again.
    ~English()
    {
        QCoreApplication::removeTranslator(&translator);
        about.retranslate();
    }
    bool loaded = false;

private:
    About &about;
    QTranslator translator;
};

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void form();
    void background();
    void okHidesAndShowsAgain();
    void paragraphs_data();
    void paragraphs();
    void versionIsTheProjectVersion();
};

void TestAbout::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestAbout::form()
{
    About about;
    QCOMPARE(about.objectName(), QStringLiteral("About"));
    QVERIFY(about.isWindow());
    QCOMPARE(about.size(), QSize(350, 300));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(about.minimumSize(), QSize(350, 300));
    QCOMPARE(about.maximumSize(), QSize(350, 300));
    QVERIFY(about.styleSheet().isEmpty());

    QPushButton *ok = button(about);
    QVERIFY(ok);
    QCOMPARE(ok->parentWidget(), &about);
    QCOMPARE(ok->geometry(), QRect(260, 260, 75, 23));

    QTextBrowser *text = browser(about);
    QVERIFY(text);
    QCOMPARE(text->parentWidget(), &about);
    QCOMPARE(text->geometry(), QRect(110, 80, 231, 151));
    QCOMPARE(text->frameShape(), QFrame::NoFrame);
    QCOMPARE(text->frameShadow(), QFrame::Plain);
    QCOMPARE(text->lineWidth(), 0);
    // Links open through the desktop; without this the browser would try to load the address as
    // its own document.
    QVERIFY(text->openExternalLinks());
}

void TestAbout::background()
{
    About about;
    QVERIFY(about.autoFillBackground());
    const QImage picture(QStringLiteral(":/icons/bg_credits.png"));
    QVERIFY(!picture.isNull());
    // A palette stores its brushes per group, so a picture set for the active group alone would
    // vanish when the window loses focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QBrush brush = about.palette().brush(group, QPalette::Window);
        // Images of different formats compare as unequal even with the same pixels, hence the
        // conversion.
        QCOMPARE(brush.textureImage().convertToFormat(picture.format()), picture);
    }

    // The picture shows through the browser, from the window's top-left
    // corner: a point behind the text carries the picture's pixel there.
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QImage shown = about.grab().toImage();
    // The browser covers x 110 to 340 and y 80 to 230, so this point is just inside its lower left
    // corner. The same coordinates serve for both images because the picture starts at the
    // window's origin.
    const QPoint behindText(112, 225);
    QCOMPARE(shown.pixelColor(behindText), picture.pixelColor(behindText));
}

void TestAbout::okHidesAndShowsAgain()
{
    About about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QString text = browser(about)->toHtml();
    QTest::mouseClick(button(about), Qt::LeftButton);
    QVERIFY(!about.isVisible());
    about.show();
    QVERIFY(about.isVisible());
    QCOMPARE(browser(about)->toHtml(), text);
}

void TestAbout::paragraphs_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("link");

    // Adds eight rows for one language. The texts must come in the order of the table below; fonts
    // and links are shared by both languages.
    const auto rows = [](bool english, const QStringList &texts) {
        const QString times = QStringLiteral("Times New Roman");
        const QString shell = QStringLiteral("MS Shell Dlg 2");
        const QString site = QStringLiteral("https://velkaro.ostmarch.example/");
        const QString mail = QStringLiteral("mailto:velkaro@ostmarch.example");
        const struct {
            const char *what;
            QString family;
            double size;
            int weight;
            QString link;
        } paragraphs[] = {
            {"name", times, 12, 600, {}},  {"empty", times, 10, 400, {}},  {"version", shell, 10, 400, {}},
            {"holder", shell, 10, 400, {}}, {"rights", shell, 10, 400, {}}, {"empty", shell, 10, 400, {}},
            {"site", shell, 10, 400, site}, {"mail", times, 10, 400, mail},
        };
        for (int i = 0; i < 8; ++i) {
            // The tag counts from 1 and the block column from 0: "en 3 version" tests block 2. The
            // number also keeps the two "empty" rows of a language apart.
            QTest::addRow("%s %d %s", english ? "en" : "ru", i + 1, paragraphs[i].what)
                << english << i << texts.at(i) << paragraphs[i].family << paragraphs[i].size
                << paragraphs[i].weight << paragraphs[i].link;
        }
    };
    rows(false, {QStringLiteral("Velkaro"), QString(), QString::fromUtf8("Версия 1.0"),
                 QString::fromUtf8("© 2026 Velkaro"), QString::fromUtf8("Все права защищены."), QString(),
                 QString::fromUtf8("Сайт: velkaro.ostmarch.example"),
                 QString::fromUtf8("Почта: velkaro@ostmarch.example")});
    rows(true, {QStringLiteral("Velkaro"), QString(), QStringLiteral("Version 1.0"),
                QString::fromUtf8("© 2026 Velkaro"), QStringLiteral("All rights reserved."), QString(),
                QStringLiteral("Site: velkaro.ostmarch.example"), QStringLiteral("E-mail: velkaro@ostmarch.example")});
}

// Each paragraph: its text, one font for all of it, no margins or indent,
// and in the last two a blue underlined link.
void TestAbout::paragraphs()
{
    QFETCH(bool, english);
    QFETCH(int, block);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(int, weight);
    QFETCH(QString, link);

    About about;
    // Declared after the window, so it is destroyed first, while the window is still there to be
    // retranslated. Null for the Russian rows.
    std::unique_ptr<English> language(english ? new English(about) : nullptr);
    QVERIFY(!language || language->loaded);
    QTextDocument *document = browser(about)->document();
    QCOMPARE(document->blockCount(), 8);
    const QTextBlock paragraph = document->findBlockByNumber(block);
    QCOMPARE(paragraph.text(), text);

    const QTextBlockFormat layout = paragraph.blockFormat();
    QCOMPARE(layout.topMargin(), 0.0);
    QCOMPARE(layout.bottomMargin(), 0.0);
    QCOMPARE(layout.leftMargin(), 0.0);
    QCOMPARE(layout.rightMargin(), 0.0);
    QCOMPARE(layout.indent(), 0);
    QCOMPARE(layout.textIndent(), 0.0);

    QList<QTextCharFormat> formats;
    // An empty paragraph has no fragments, so the loop below would collect nothing and the font
    // checks would pass without testing anything. Its block's character format stands in.
    if (text.isEmpty())
        formats << paragraph.charFormat();
    QString linked;
    for (auto it = paragraph.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        formats << format;
        if (format.isAnchor()) {
            QCOMPARE(format.anchorHref(), link);
            QVERIFY(format.fontUnderline());
            QCOMPARE(format.foreground().color(), QColor(0x00, 0x00, 0xff));
            linked += it.fragment().text();
        }
    }
    for (const QTextCharFormat &format : formats) {
        // value(0) gives an empty string when no family is set, so the check fails instead of
        // reaching past the list.
        QCOMPARE(format.fontFamilies().toStringList().value(0), family);
        QCOMPARE(format.fontPointSize(), size);
        QCOMPARE(format.fontWeight(), weight);
    }
    // The link's text is the address without its scheme.
    QCOMPARE(linked, QString(link).remove(QRegularExpression(QStringLiteral("^[a-z]+:(//)?|/$"))));
}

// The text states the version as a literal; it must follow the project's
// major and minor version in both languages.
void TestAbout::versionIsTheProjectVersion()
{
    // Keeps the first two parts: "1.0.3" would become "1.0".
    const QString version = Velkaro::versionString().section(QLatin1Char('.'), 0, 1);
    QVERIFY(!version.isEmpty());

    About about;
    // Looks the block up anew on each call, so the second comparison sees the retranslated text.
    // Taking the last word of the line makes the check independent of the language.
    const auto versionLine = [&about] { return browser(about)->document()->findBlockByNumber(2).text(); };
    QCOMPARE(versionLine().section(QLatin1Char(' '), -1), version);
    English english(about);
    QVERIFY(english.loaded);
    QCOMPARE(versionLine().section(QLatin1Char(' '), -1), version);
}

int main(int argc, char *argv[])
{
    // The settings live under the home folder: the test's own, not one
    // that other test programs running at the same time write too.
    TestHome ownHome;
    // Constructed after the home folder and destroyed before it, so the folder is there for the
    // application's whole life.
    QApplication app(argc, argv);
    TestAbout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about.moc"
