/*
 * Builds printers whose connectors come from a stored factory. A queue name is kept as the printer
 * name, while a network address lives only in the factory, so PrinterName() stays empty.
 */
#include "Printer.h"

#include "communications/Lookup.h"

namespace ZtBidi {

SystemPrinter::SystemPrinter(std::optional<std::string> name, Factory factory)
    : name_(std::move(name)), factory_(std::move(factory)) {}

SystemPrinter::SystemPrinter(Factory factory) : factory_(std::move(factory)) {}

std::unique_ptr<SystemPrinter> SystemPrinter::FromName(std::string_view queueName) {
  std::string name(queueName);
  return std::make_unique<SystemPrinter>(name, [name] { return communications::CreateConnector(name); });
}

std::unique_ptr<SystemPrinter> SystemPrinter::FromNetworkAddress(std::string_view address) {
  // Copied so the factory does not depend on the caller's view.
  std::string host(address);
  return std::make_unique<SystemPrinter>([host] { return communications::CreateConnectorFromNetworkAddress(host); });
}

}  // namespace ZtBidi
