<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>About</name>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;Times New Roman&apos;; font-size:12pt; font-weight:600;&quot;&gt;Velkaro&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:&apos;Times New Roman&apos;; font-size:10pt;&quot;&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Версия 1.0&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;© 2026 Velkaro&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Все права защищены.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:10pt;&quot;&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Сайт: &lt;/span&gt;&lt;a href=&quot;https://velkaro.ostmarch.example/&quot;&gt;&lt;span style=&quot; font-size:10pt; text-decoration: underline; color:#0000ff;&quot;&gt;velkaro.ostmarch.example&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;Times New Roman&apos;; font-size:10pt;&quot;&gt;Почта: &lt;/span&gt;&lt;a href=&quot;mailto:velkaro@ostmarch.example&quot;&gt;&lt;span style=&quot; font-family:&apos;Times New Roman&apos;; font-size:10pt; text-decoration: underline; color:#0000ff;&quot;&gt;velkaro@ostmarch.example&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;Times New Roman&apos;; font-size:12pt; font-weight:600;&quot;&gt;Velkaro&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:&apos;Times New Roman&apos;; font-size:10pt;&quot;&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Version 1.0&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;© 2026 Velkaro&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;All rights reserved.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:10pt;&quot;&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:10pt;&quot;&gt;Site: &lt;/span&gt;&lt;a href=&quot;https://velkaro.ostmarch.example/&quot;&gt;&lt;span style=&quot; font-size:10pt; text-decoration: underline; color:#0000ff;&quot;&gt;velkaro.ostmarch.example&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;Times New Roman&apos;; font-size:10pt;&quot;&gt;E-mail: &lt;/span&gt;&lt;a href=&quot;mailto:velkaro@ostmarch.example&quot;&gt;&lt;span style=&quot; font-family:&apos;Times New Roman&apos;; font-size:10pt; text-decoration: underline; color:#0000ff;&quot;&gt;velkaro@ostmarch.example&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source> файл</source>
        <translation> file</translation>
    </message>
    <message>
        <source>?</source>
        <translation type="unfinished">?</translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished">English</translation>
    </message>
    <message>
        <source>Velkaro</source>
        <translation type="unfinished">Velkaro</translation>
    </message>
    <message>
        <source>В игре: </source>
        <translation>In game: </translation>
    </message>
    <message>
        <source>Версия: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>Выбрать все</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Выбрать язык</source>
        <translation>Select Language</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Изменить имя в игре</source>
        <translation>Change ingame name</translation>
    </message>
    <message>
        <source>Изменяет имя реплея в игре</source>
        <translation>Changes the name of the replay in the game</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Конвертация реплеев завершена</source>
        <translation>Replays conversion is complete</translation>
    </message>
    <message>
        <source>Конвертировать в 1.3</source>
        <translation>Convert to 1.3 version</translation>
    </message>
    <message>
        <source>Конвертирует файл реплея для игры верcии 1.2 в файл для игры версии 1.3</source>
        <translation>Сonverts replay file for game version 1.2 to file for version 1.3</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Открыть директорию</source>
        <translation>Open Directory</translation>
    </message>
    <message>
        <source>Открыть другую директорию</source>
        <translation>Open Directory</translation>
    </message>
    <message>
        <source>Отменить выбор</source>
        <translation>Cancel selection</translation>
    </message>
    <message>
        <source>Переименовать файл</source>
        <translation>Rename file</translation>
    </message>
    <message>
        <source>Переименовывает файл реплея на диске в соответствии с его именем в игре</source>
        <translation>Renames replay file</translation>
    </message>
    <message>
        <source>Переименовывается реплей </source>
        <translation>Renaming replay </translation>
    </message>
    <message>
        <source>Подождите идет конвертация реплеев</source>
        <translation>Please wait until the conversion replays</translation>
    </message>
    <message>
        <source>Показать 1.2</source>
        <translation>Show 1.2</translation>
    </message>
    <message>
        <source>Показать 1.3</source>
        <translation>Show 1.3</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Реплеи успешно переименованы</source>
        <translation>Replays successfully renamed</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation type="unfinished">Русский</translation>
    </message>
    <message>
        <source>Сканирование папки с реплеями</source>
        <translation>Scanning folder</translation>
    </message>
    <message>
        <source>Удалить выбранное</source>
        <translation>Remove selected</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>а</source>
        <translation>s</translation>
    </message>
    <message>
        <source>ов</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Сохранять каждую игру</source>
        <translation>Keep every game</translation>
    </message>
    <message>
        <source>записывается…</source>
        <translation>being written…</translation>
    </message>
    <message>
        <source>Игра не сохранена: </source>
        <translation>Game not kept: </translation>
    </message>
    <message>
        <source>Папка не найдена</source>
        <translation>Folder not found</translation>
    </message>
    <message>
        <source> — сохранена игра </source>
        <translation> — game kept as </translation>
    </message>
</context>
</TS>
