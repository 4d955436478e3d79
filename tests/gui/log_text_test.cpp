// The log view's decoding of log bytes.
#include <QTest>

#include "log_text.h"

using lanternix::gui::Cp1251ToUnicode;
using lanternix::gui::DecodeLogText;

class TLogTextTest : public QObject {
  Q_OBJECT

 private slots:
  void DecodesEachLineByItsOwnEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("want");
    QTest::newRow("ascii") << QByteArray("12:00:00: Error: bad time") << "12:00:00: Error: bad time";
    QTest::newRow("utf-8") << QByteArray("Привет") << QString::fromUtf8("Привет");
    // "Привет" in Windows-1251 is not valid UTF-8.
    QTest::newRow("windows-1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << QString::fromUtf8("Привет");
    QTest::newRow("mixed lines") << QByteArray("\xC0\xE1\r\nЖук\r\n")
                                 << QString::fromUtf8("Аб\nЖук\n");
    QTest::newRow("lone cr and lf") << QByteArray("a\rb\nc") << "a\nb\nc";
    QTest::newRow("blank lines kept") << QByteArray("\r\n\r\nx") << "\n\nx";
    // An overlong encoding of "/" is not UTF-8: the line reads as 1251.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString::fromUtf8("АЇ");
    QTest::newRow("empty") << QByteArray() << QString();
  }
  void DecodesEachLineByItsOwnEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, want);
    QCOMPARE(DecodeLogText(bytes.toStdString()), want);
  }

  void MapsTheIrregularWindows1251Bytes() {
    const struct { unsigned char byte; char16_t want; } cases[] = {
        {0x41, u'A'},     {0x80, u'\u0402'}, {0x88, u'\u20AC'}, {0x98, u'\uFFFD'},
        {0xA8, u'\u0401'}, {0xB8, u'\u0451'}, {0xB9, u'\u2116'}, {0xC0, u'\u0410'},
        {0xDF, u'\u042F'}, {0xE0, u'\u0430'}, {0xFF, u'\u044F'}, {0xA0, u'\u00A0'},
    };
    for (const auto& c : cases) QCOMPARE(Cp1251ToUnicode(c.byte), c.want);
  }
};

QTEST_GUILESS_MAIN(TLogTextTest)
#include "log_text_test.moc"
