// The start-up floor: the least a Qt WebEngine window can do to paint a page that loads three.js. The
// start-up benchmark runs it beside the real executable, so the two are measured under the same load.
//
//   startup_floor <page.html>
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <iostream>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 2) {
    std::cerr << "usage: startup_floor <page.html>\n";
    return 2;
  }
  QWebEngineView view;
  view.setWindowTitle(QStringLiteral("Orvalis floor"));
  view.resize(1440, 900);
  view.load(QUrl::fromLocalFile(args.at(1)));
  view.show();
  return QApplication::exec();
}
