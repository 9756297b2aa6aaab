/*
 * Checks how the game's install folder is found, in a registry tree and in the prefixes of Wine.
 * The registry tests build a tree in memory from short text lines and pass it to
 * InstallLocation::search(). The Wine tests write a system.reg into a temporary folder and expect
 * a path inside the prefix instead of a Windows path. A last test checks which prefixes are
 * offered and in what order. Throughout, a null text means that nothing was found, while an empty
 * text is a value that was found.
 */
#include "app/installlocation.h"
#include "app/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a machine hive from lines "KEY\PATH" or "KEY\PATH|value=text".
// Key names are taken exactly as written.
std::unique_ptr<MemoryRegistryKey> hive(const QStringList &entries)
{
    auto root = std::make_unique<MemoryRegistryKey>();
    for (const QString &entry : entries) {
        // An entry without a bar makes a key without a value. The first bar ends the path, so a
        // key name in these lines cannot contain one.
        const int bar = entry.indexOf(QLatin1Char('|'));
        // Case-sensitive matching keeps SOFTWARE and software as two keys side by side, which the
        // row "first SOFTWARE key decides" needs.
        MemoryRegistryKey *key = root->ensurePath(bar < 0 ? entry : entry.left(bar), Qt::CaseSensitive);
        if (bar >= 0) {
            const QString assignment = entry.mid(bar + 1);
            // The text is split at the first equals sign, so a value may hold more of them. With
            // nothing behind the sign the value is empty but present.
            const int eq = assignment.indexOf(QLatin1Char('='));
            key->setValue(assignment.left(eq), assignment.mid(eq + 1));
        }
    }
    return root;
}

// Returns void because QVERIFY leaves the function it stands in with a plain return.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The header alone makes a hive without keys, which is enough for prefixOrder() to have a folder
// count as a prefix.
const QByteArray wineHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";

} // namespace

class TestInstallLocation : public QObject
{
    Q_OBJECT

private slots:
    void registryWalk_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("expected"); // "<null>" for a null text

        const QString game = QStringLiteral("Dawn of War - Soulstorm");
        QTest::newRow("THQ") << QStringList{"SOFTWARE\\THQ\\" + game + "|InstallLocation=C:\\THQ\\DoW"}
                             << "C:\\THQ\\DoW";
        QTest::newRow("SEGA") << QStringList{"SOFTWARE\\SEGA\\" + game + "|installlocation=D:\\Sega"}
                              << "D:\\Sega";
        QTest::newRow("letter case of every level")
            << QStringList{"software\\thq\\DAWN OF WAR - SOULSTORM|INSTALLLOCATION=C:\\x"} << "C:\\x";
        // The order of the keys in the tree decides, not a fixed preference for a publisher; the
        // entries are listed in the order in which they are given.
        QTest::newRow("SEGA listed before THQ wins")
            << QStringList{"SOFTWARE\\THQ\\" + game + "|installlocation=C:\\thq",
                           "SOFTWARE\\SEGA\\" + game + "|installlocation=C:\\sega"}
            << "C:\\sega";
        QTest::newRow("game key without value still lets THQ be searched")
            << QStringList{"SOFTWARE\\SEGA\\" + game + "|other=1",
                           "SOFTWARE\\THQ\\" + game + "|installlocation=C:\\thq"}
            << "C:\\thq";
        // Compare the row above: a game key without the value ends the search in that publisher,
        // and a second spelling of the key under the same publisher is not tried.
        QTest::newRow("first game key of a publisher decides")
            << QStringList{"SOFTWARE\\THQ\\DAWN OF WAR - SOULSTORM|other=1",
                           "SOFTWARE\\THQ\\" + game + "|installlocation=C:\\later"}
            << "<null>";
        // The first key matches without regard to letter case and holds no publisher, so the THQ
        // key under the second one is never reached.
        QTest::newRow("first SOFTWARE key decides")
            << QStringList{"SOFTWARE\\Other", "software\\THQ\\" + game + "|installlocation=C:\\x"}
            << "<null>";
        QTest::newRow("other publishers ignored")
            << QStringList{"SOFTWARE\\Relic\\" + game + "|installlocation=C:\\relic"} << "<null>";
        QTest::newRow("no SOFTWARE") << QStringList{"SYSTEM\\THQ\\" + game + "|installlocation=C:\\x"}
                                     << "<null>";
        QTest::newRow("empty registry") << QStringList{} << "<null>";
        QTest::newRow("empty value is a text")
            << QStringList{"SOFTWARE\\THQ\\" + game + "|installlocation="} << "";
    }

    void registryWalk()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        const QString found = InstallLocation::search(*hive(entries));
        // Qt compares a null and an empty QString as equal, so QCOMARE could not tell "not found"
        // from "found, but empty". The null state is therefore checked by itself.
        if (expected == QLatin1String("<null>")) {
            QVERIFY2(found.isNull(), qPrintable(found));
        } else {
            QVERIFY(!found.isNull());
            QCOMPARE(found, expected);
        }
    }

    // Backslashes are escaped twice, once for C++ and once for the registry file: four in the
    // source are two in the file and one in the value.
    void wineHive_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // relative to the prefix, or "<null>"

        QTest::newRow("64-bit prefix, Wow6432Node")
            << QByteArray("[Software\\\\Wow6432Node\\\\THQ\\\\Dawn of War - Soulstorm] 1600000000\n"
                          "#time=1d6f\n"
                          "\"InstallLocation\"=\"C:\\\\Program Files (x86)\\\\THQ\\\\Dawn of War - Soulstorm\"\n")
            << "/drive_c/Program Files (x86)/THQ/Dawn of War - Soulstorm";
        // The backslash at the end of the value must not show up in the found path.
        QTest::newRow("32-bit prefix, plain Software key")
            << QByteArray("[Software\\\\SEGA\\\\Dawn of War - Soulstorm] 1600000000\n"
                          "\"installlocation\"=\"C:\\\\Games\\\\Soulstorm\\\\\"\n")
            << "/drive_c/Games/Soulstorm";
        // Drives other than C: are reached through dosdevices. The file holds \x0421 behind an
        // escaped backslash, which is the Cyrillic letter that begins the folder name, and the
        // str(2) type is read like a plain string.
        QTest::newRow("other drive, escaped text")
            << QByteArray("[Software\\\\THQ\\\\Dawn of War - Soulstorm] 1\n"
                          "\"InstallLocation\"=str(2):\"D:\\\\Spiele\\\\\\x0421oulstorm\"\n")
            << QString::fromUtf8("/dosdevices/d:/Spiele/Сoulstorm");
        QTest::newRow("no game") << QByteArray("[Software\\\\Wine] 1\n\"Version\"=\"win10\"\n") << "<null>";
        QTest::newRow("key without value")
            << QByteArray("[Software\\\\THQ\\\\Dawn of War - Soulstorm] 1\n\"Other\"=dword:00000001\n")
            << "<null>";
    }

    void wineHive()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath("pfx/system.reg"), wineHeader + body);
        const QString found = InstallLocation::searchWinePrefix(dir.filePath("pfx"));
        if (expected == QLatin1String("<null>"))
            QVERIFY2(found.isNull(), qPrintable(found));
        else
            QCOMPARE(found, dir.filePath("pfx") + expected);
    }

    // The prefixes are created in a different order from the expected one. WINEPREFIX comes first,
    // then .wine in the home folder, then the Steam prefixes, where 9450 goes before 100 and 200
    // although it lies in the second library.
    void prefixOrder()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        const QString steam = home + "/.local/share/Steam";
        const QString extraLibrary = dir.filePath("games/SteamLibrary");
        for (const QString &prefix : {dir.filePath("custom"), home + "/.wine",
                                      steam + "/steamapps/compatdata/100/pfx",
                                      extraLibrary + "/steamapps/compatdata/9450/pfx",
                                      steam + "/steamapps/compatdata/200/pfx"})
            writeFile(prefix + "/system.reg", wineHeader);
        // A compatdata entry without a prefix is not a candidate.
        QDir().mkpath(steam + "/steamapps/compatdata/300");
        // The Steam folder lists itself as library 0, yet its prefixes must appear once in the
        // result. The extra library can be found through this file alone.
        writeFile(steam + "/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.toUtf8()
                      + "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + extraLibrary.toUtf8()
                      + "\"\n\t}\n}\n");

        QProcessEnvironment env;
        env.insert("WINEPREFIX", dir.filePath("custom"));
        const QStringList expected = {dir.filePath("custom"), home + "/.wine",
                                      extraLibrary + "/steamapps/compatdata/9450/pfx",
                                      steam + "/steamapps/compatdata/100/pfx",
                                      steam + "/steamapps/compatdata/200/pfx"};
        QCOMPARE(InstallLocation::winePrefixes(env, home), expected);

        // Without WINEPREFIX and without any prefix nothing is offered.
        QCOMPARE(InstallLocation::winePrefixes(QProcessEnvironment(), dir.filePath("nobody")),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestInstallLocation)
#include "tst_installlocation.moc"
