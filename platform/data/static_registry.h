#pragma once
// Run statics that the automation reads and writes by "Class.name"
// (`static get MenuScript.lvl_Index`). A folder's type list adds the statics
// worth watching, next to its types:
//   registerStatic("MenuScript.lvl_Index", MenuScript::lvl_Index);
// Values go through the same codecs as scene fields.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/run_static.h"
#include "platform/data/binding.h"

namespace rh {

class StaticRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<Json()> get;
    // False with `err` set when the value does not fit.
    std::function<bool(const Json&, ReadContext&, std::string& err)> set;
  };

  static StaticRegistry& instance();

  // A name added again (the type lists run at every start) replaces the entry.
  void add(Entry entry);
  const Entry* find(std::string_view name) const;
  // Sorted, for the error that lists them.
  std::vector<std::string> names() const;

 private:
  std::vector<Entry> entries_;
};

template <class T>
void registerStatic(std::string name, RunStatic<T>& value) {
  StaticRegistry::instance().add(
      {std::move(name), [&value] { return Codec<T>::write(value.get()); },
       [&value](const Json& j, ReadContext& ctx, std::string& err) {
         // Read into a copy so a refused value leaves the static as it was.
         T next = value.get();
         if (!Codec<T>::read(j, next, ctx, err)) return false;
         value = next;
         return true;
       }});
}

}  // namespace rh
