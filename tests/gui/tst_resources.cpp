// The built-in resource collection: every picture opens at its size and in
// its format, the folders hold nothing else, the lower-case names of the
// maps with capitals resolve to the same picture, unknown maps give no
// picture, and the translation loads. No Q_INIT_RESOURCE here on purpose:
// linking velkaro_gui must be enough to have the resources registered.

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTranslator>
#include <QtTest>

namespace {

// These names are expected exactly as written, capitals and spaces included. The list feeds the
// size rows, the folder comparison, the alias rows and the duplicate check, so a picture added to
// or removed from :/res needs the same change here or foldersHoldExactlyTheCatalogue() fails.
const char *const kMapFiles[] = {
    "2p_Colosseum.jpg", "2p_Galenas_Crusade.jpg", "2p_Jungle_Morning.jpg",
    "2p_Short_Below_Zero.jpg", "2p_Tower_Ruins.jpg", "2p_abandon_all_hope.jpg",
    "2p_absolute_zero.jpg", "2p_battle_marshes.jpg", "2p_blood_river.jpg", "2p_bloody hell.jpg",
    "2p_deadmans_crossing.jpg", "2p_edemus_gamble.jpg", "2p_eden.jpg", "2p_emerald_river.jpg",
    "2p_emperors_valley.jpg", "2p_faceoff.jpg", "2p_fallen_city.jpg", "2p_fata_morgana.jpg",
    "2p_fear.jpg", "2p_fraziersdemise.jpg", "2p_frostbite_river.jpg", "2p_haines_demise.jpg",
    "2p_hellfire_canyon.jpg", "2p_light_brigade.jpg", "2p_meeting_of_minds.jpg",
    "2p_meeting_of_minds_pro_lis.jpg", "2p_meeting_of_minds_pro_lis_without_1p.jpg",
    "2p_moonbase.jpg", "2p_outer_reaches.jpg", "2p_quests_triumph.jpg",
    "2p_quests_triumph_pro.jpg", "2p_railway.jpg", "2p_river_bed.jpg",
    "2p_shrine_of_excellion.jpg", "2p_tainted_pair.jpg", "2p_tazins_folly.jpg",
    "2p_titan_fall.jpg", "2p_tranquilitys_end.jpg", "2p_valley_of_khorne.jpg",
    "2p_velvet_duress.jpg", "2p_vile_reef.jpg", "2p_volatile_ground.jpg",
    "2p_vortex_plateau.jpg", "3p_fortress.jpg", "4p_Cold_War.jpg",
    "4p_Colosseum_Of_Deadman.jpg", "4p_Oderas Valley.jpg", "4p_Temple_of_Arcanum.jpg",
    "4p_ariel_highlands.jpg", "4p_biffys_peril.jpg", "4p_broken_lands.jpg",
    "4p_cape_of_despair.jpg", "4p_doom_spiral.jpg", "4p_dread_peak.jpg", "4p_eres_badlands.jpg",
    "4p_forgotten_isles.jpg", "4p_gorhael_crater.jpg", "4p_gurmuns_pass.jpg", "4p_ice_flow.jpg",
    "4p_into_the_breach.jpg", "4p_janus_savannah.jpg", "4p_janus_savannah_pro.jpg",
    "4p_marconia.jpg", "4p_mariza.jpg", "4p_mountain_trail.jpg", "4p_murad_swamplands.jpg",
    "4p_panrea_lowlands.jpg", "4p_quatra.jpg", "4p_rokclaw_foothills.jpg",
    "4p_saints_square.jpg", "4p_skerries.jpg", "4p_skerries_pro.jpg", "4p_starving_equator.jpg",
    "4p_tainted_soul.jpg", "4p_tartarus_center.jpg", "4p_tiboraxx.jpg", "4p_torrents.jpg",
    "4p_van_de_mar_mountains.jpg", "4p_volcanic reaction.jpg", "5p_aceria_forests.jpg",
    "5p_eye_of_gorgon.jpg", "5p_red_jungle.jpg", "5p_totmachers_prison.jpg", "5p_vyasastan.jpg",
    "6p_Ruined_GreatWay.jpg", "6p_Temple_Cyrene.jpg", "6p_agamar_desert.jpg", "6p_alvarus.jpg",
    "6p_bloodshed_alley.jpg", "6p_confrontation.jpg", "6p_crossroads.jpg",
    "6p_crozius_arcanum.jpg", "6p_dread_alley.jpg", "6p_fury_island.jpg",
    "6p_hyperion_peaks.jpg", "6p_irridene.jpg", "6p_jungle_walls.jpg", "6p_kasyr_lutien.jpg",
    "6p_kaurav_city.jpg", "6p_mortalis.jpg", "6p_nirraein.jpg", "6p_orestan_plains.jpg",
    "6p_parmenian_heath.jpg", "6p_parmenie.jpg", "6p_pavonian_heartland.jpg", "6p_pavonis.jpg",
    "6p_paynes_retribution.jpg", "6p_principian_badlands.jpg", "6p_rhean_floodlands.jpg",
    "6p_shakun_coast.jpg", "6p_testing_grounds.jpg", "6p_thargorum.jpg",
    "6p_tristram_plains.jpg", "6p_trivian_groves.jpg", "6p_vandea_coast.jpg",
    "6p_western_barrens.jpg", "6pteam_streets_of_vogen.jpg", "8p_burial_grounds.jpg",
    "8p_cerulea.jpg", "8p_clooth-na-bare.jpg", "8p_daturias_pits.jpg",
    "8p_demes_northlands.jpg", "8p_doom_chamber.jpg", "8p_forbidden_jungle.jpg",
    "8p_jalaganda_lowlands.jpg", "8p_kier_harrad.jpg", "8p_lost_hope.jpg",
    "8p_morholt_range.jpg", "8p_morriah_coast.jpg", "8p_oasis_of_sharr.jpg",
    "8p_penal_colony.jpg", "8p_rhean_jungle.jpg", "8p_thurabis_plateau.jpg",
};

// Each name must repeat its spelling in kMapFiles. One that matches nothing raises no error by
// itself; the map it was meant for is then simply expected at 128 instead of 256.
const char *const kLargeMapFiles[] = {"2p_Tower_Ruins.jpg", "4p_Oderas Valley.jpg",
                                      "4p_starving_equator.jpg"};

struct IconEntry
{
    // Name relative to :/icons/, also used as the test row's name.
    const char *file;
    int width, height;
};

// The whole expected content of :/icons. The application icon is left out because it sits under
// another prefix and would break the folder comparison.
const IconEntry kIcons[] = {
    {"opendir.png", 64, 64},
    {"update.png", 64, 64},
    {"ok.png", 64, 64},
    {"cancel.png", 64, 64},
    {"remove.png", 64, 64},
    {"United-Kingdom-flag-icon.png", 128, 128},
    {"Russia-Flag-icon.png", 128, 128},
    {"infomation.png", 32, 32},
    {"bg_credits.png", 640, 480},
    {"check.png", 64, 64},
    {"uncheck.png", 64, 64},
    {"update1.png", 64, 64},
};

// Builds a fresh list on every call, so a caller may extend its copy, as
// foldersHoldExactlyTheCatalogue() does with the lower-case names.
QStringList mapFiles()
{
    QStringList files;
    for (const char *f : kMapFiles)
        files << QString::fromUtf8(f);
    return files;
}

// The comparison is case-sensitive, so it expects the listed spelling; the lower-case form of
// "2p_Tower_Ruins.jpg" would count as not large.
bool isLarge(const QString &file)
{
    for (const char *f : kLargeMapFiles) {
        if (file == QLatin1String(f))
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs the private slots as test functions and pairs each with the slot of the same name
// plus "_data", which supplies its rows. Renaming one of a pair without the other cuts that link.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void pictureOpensAtItsSize_data();
    void pictureOpensAtItsSize();
    void foldersHoldExactlyTheCatalogue();
    void lowerCaseNameGivesSamePicture_data();
    void lowerCaseNameGivesSamePicture();
    void unknownMapGivesNoPicture_data();
    void unknownMapGivesNoPicture();
    void mapPicturesAreDistinct();
    void translationLoadsAndTranslates();
    void windowsIconHoldsFourSizes();
};

void TestResources::pictureOpensAtItsSize_data()
{
    // Columns must exist before the first row is added, and their names and types must match the
    // QFETCH calls in pictureOpensAtItsSize().
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");

    for (const QString &file : mapFiles()) {
        // Maps are square: "4p_Oderas Valley.jpg" is in kLargeMapFiles and gets 256x256, while
        // "2p_eden.jpg" gets 128x128.
        const int edge = isLarge(file) ? 256 : 128;
        QTest::newRow(qPrintable(file)) << QStringLiteral(":/res/") + file << QByteArray("jpeg")
                                        << QSize(edge, edge);
    }
    for (const IconEntry &icon : kIcons) {
        QTest::newRow(icon.file) << QStringLiteral(":/icons/") + QString::fromUtf8(icon.file)
                                 << QByteArray("png") << QSize(icon.width, icon.height);
    }
    // The application icon lives in a collection of its own.
    QTest::newRow("appicon") << QStringLiteral(":/appicon/velkaro.png") << QByteArray("png")
                             << QSize(256, 256);
}

void TestResources::pictureOpensAtItsSize()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);

    QImageReader reader(path);
    // No format is given to the reader, so this is what it determined itself. It is asked before
    // read(), while the reader still stands at the image.
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    // errorString() is only meaningful after the failed read, which is why the image is decoded
    // first and checked here.
    QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(": ") + reader.errorString()));
    QCOMPARE(image.size(), size);
}

void TestResources::foldersHoldExactlyTheCatalogue()
{
    QStringList maps = mapFiles();
    // A capitalised map occupies two entries in the folder: "2p_Colosseum.jpg" also adds
    // "2p_colosseum.jpg". A name already in lower case, such as "2p_eden.jpg", adds none.
    for (const QString &file : mapFiles()) {
        if (file != file.toLower())
            maps << file.toLower();
    }
    QStringList icons;
    for (const IconEntry &icon : kIcons)
        icons << QString::fromUtf8(icon.file);

    // Sets make the listing order irrelevant. They also collapse repeated names, so a duplicate in
    // kMapFiles passes here and is caught by mapPicturesAreDistinct() instead.
    const auto entries = [](const QString &dir) {
        const QStringList list = QDir(dir).entryList(QDir::Files);
        return QSet<QString>(list.begin(), list.end());
    };
    // Equality works in both directions: a missing picture and an unlisted extra file both fail.
    QCOMPARE(entries(QStringLiteral(":/res")), QSet<QString>(maps.begin(), maps.end()));
    QCOMPARE(entries(QStringLiteral(":/icons")), QSet<QString>(icons.begin(), icons.end()));
    QVERIFY(QFile::exists(QStringLiteral(":/velkaro_en.qm")));
}

void TestResources::lowerCaseNameGivesSamePicture_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : mapFiles()) {
        // Names without capitals are skipped, as they would only be compared with themselves.
        if (file != file.toLower())
            QTest::newRow(qPrintable(file)) << file;
    }
}

void TestResources::lowerCaseNameGivesSamePicture()
{
    QFETCH(QString, file);
    const QImage listed(QStringLiteral(":/res/") + file);
    const QImage lower(QStringLiteral(":/res/") + file.toLower());
    // Needed before the comparison: two null images compare equal, so a picture missing under both
    // names would otherwise pass. If only the lower-case one is missing, the comparison itself
    // fails.
    QVERIFY(!listed.isNull());
    QVERIFY(lower == listed);
}

void TestResources::unknownMapGivesNoPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("unknown map") << QStringLiteral(":/res/2p_no_such_map.jpg");
    // The path that results when an empty map name is put between the folder and the extension.
    QTest::newRow("empty map name") << QStringLiteral(":/res/.jpg");
    // Lookups match case exactly: only the listed name and its lower-case
    // form exist.
    QTest::newRow("upper case") << QStringLiteral(":/res/2P_FATA_MORGANA.jpg");
    QTest::newRow("other case of a capitalised map") << QStringLiteral(":/res/2P_COLOSSEUM.jpg");
}

void TestResources::unknownMapGivesNoPicture()
{
    QFETCH(QString, path);
    // A QImage built from a path it cannot load is null, with no other error to check.
    QVERIFY(QImage(path).isNull());
}

void TestResources::mapPicturesAreDistinct()
{
    // Maps each digest to the file that first produced it, so a failure can name both files. Only
    // listed names are walked, since the lower-case aliases repeat a picture by design.
    QHash<QByteArray, QString> seen;
    for (const QString &file : mapFiles()) {
        const QImage image(QStringLiteral(":/res/") + file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        // The hash covers the decoded pixels, not the file bytes, so the same picture stored with
        // different metadata still counts as a duplicate. The view does not copy the buffer; the
        // image has to stay alive during the call.
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha1);
        QVERIFY2(!seen.contains(digest),
                 qPrintable(file + QStringLiteral(" looks like ") + seen.value(digest)));
        seen.insert(digest, file);
    }
}

void TestResources::translationLoadsAndTranslates()
{
    // The translator is queried directly and never installed in the application. The lookup key is
    // the context plus the Russian source text; an unknown pair yields an empty string, which
    // fails the comparison.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/velkaro_en.qm")));
    QCOMPARE(translator.translate("MainWindow", "Файл"), QStringLiteral("File"));
    QCOMPARE(translator.translate("MainWindow", "Правка"), QStringLiteral("Edit"));
}

void TestResources::windowsIconHoldsFourSizes()
{
    // Read from the source tree on disk, not from the resources, so the tree must be present when
    // the test runs. The macro has to be a string literal to join with the rest of the path.
    QImageReader reader(QStringLiteral(VELKARO_SOURCE_DIR "/resources/velkaro.ico"));
    QCOMPARE(reader.imageCount(), 4);
    QList<QSize> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // Selects the image explicitly before each read, so the sizes are collected in the order
        // stored in the file.
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QVERIFY(image.hasAlphaChannel());
        sizes << image.size();
    }
    // The order matters, not just the set of sizes. The outer parentheses keep the preprocessor
    // from splitting the braced list at its commas.
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
}

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
