// vantir-demo: draws the kiosk's demo catalogue content and its stock pictures.
//
//   vantir-demo [--large] [--stock DIR] OUT
//
// OUT receives db/ (the nine tables), picturies/, rolics/, descript/ and help/; the stock
// pictures and stock.qrc go to DIR, by default OUT/stock. --large writes the benchmark catalogue,
// whose games beyond the demo ones have no content files.
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoTables.h"
#include "tools/demo/DemoWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vantir-demo [--large] [--stock DIR] OUT\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool large = false;
  std::filesystem::path out, stock;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--large")
      large = true;
    else if (arg == "--stock" && i + 1 < argc)
      stock = argv[++i];
    else if (!arg.starts_with("-") && out.empty())
      out = arg;
    else
      return Usage();
  }
  if (out.empty()) return Usage();
  if (stock.empty()) stock = out / "stock";

  // Fonts need a GUI application; the generator never shows a window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  std::string error;
  const TDemoCatalogue cat = large ? LargeCatalogue() : DemoCatalogue();
  if (!WriteTables(cat, out / "db", error) || !WriteContent(cat, out, error) ||
      !WriteStock(stock, error)) {
    std::fprintf(stderr, "vantir-demo: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
