// The log view's decoding of log bytes.
#include <QTest>

#include "log_text.h"

using lanternix::gui::DecodeLogText;

class TLogTextTest : public QObject {
  Q_OBJECT

 private slots:
  void DecodesUtf8Lines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("want");
    QTest::newRow("ascii") << QByteArray("12:00:00: Error: bad time") << "12:00:00: Error: bad time";
    QTest::newRow("utf-8") << QByteArray("Привет") << QString::fromUtf8("Привет");
    QTest::newRow("lone cr and lf") << QByteArray("a\rb\nc") << "a\nb\nc";
    QTest::newRow("blank lines kept") << QByteArray("\r\n\r\nx") << "\n\nx";
    // A byte that is no UTF-8 (a file name, say) shows as U+FFFD, the rest of its line as it is.
    QTest::newRow("invalid byte") << QByteArray("a\xFF" "b\r\nЖук") << QString::fromUtf8("a\uFFFDb\nЖук");
    QTest::newRow("empty") << QByteArray() << QString();
  }
  void DecodesUtf8Lines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, want);
    QCOMPARE(DecodeLogText(bytes.toStdString()), want);
  }
};

QTEST_GUILESS_MAIN(TLogTextTest)
#include "log_text_test.moc"
