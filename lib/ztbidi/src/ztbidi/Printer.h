// A printer as the operations hold it: a name and a factory of fresh connectors.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "communications/Connector.h"

namespace ZtBidi {

class Printer {
 public:
  virtual ~Printer() = default;
  virtual const std::optional<std::string>& PrinterName() const = 0;
  virtual std::unique_ptr<communications::Connector> CreateConnector() const = 0;
};

class SystemPrinter : public Printer {
 public:
  using Factory = std::function<std::unique_ptr<communications::Connector>()>;

  SystemPrinter(std::optional<std::string> name, Factory factory);
  explicit SystemPrinter(Factory factory);

  // A print queue, looked up again for every connector.
  static std::unique_ptr<SystemPrinter> FromName(std::string_view queueName);
  static std::unique_ptr<SystemPrinter> FromNetworkAddress(std::string_view address);

  const std::optional<std::string>& PrinterName() const override { return name_; }
  std::unique_ptr<communications::Connector> CreateConnector() const override { return factory_(); }

 private:
  std::optional<std::string> name_;
  Factory factory_;
};

}  // namespace ZtBidi
