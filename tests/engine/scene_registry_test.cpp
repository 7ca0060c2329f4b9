// The component registry: a name or a type registered twice is refused and the first stays,
// so components and loaders never hold a registration that was thrown away.
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/scene/registry.h"
#include "support/log_capture.h"

namespace hw {
namespace {

struct First : Component {
  void Ping() {}
};
struct Second : Component {
  void Pong() {}
};

TEST(Registry, ASecondRegistrationOfANameOrATypeIsRefusedAndTheFirstStays) {
  test::LogCapture log(true);
  Registry r;
  r.add<First>("Thing").method("Ping", &First::Ping);
  const TypeInfo* first = r.byName("Thing");
  r.add<Second>("Thing").method("Pong", &Second::Pong);  // the name again, another type
  r.add<First>("Other");                                 // the type again, another name
  r.add<First>("Thing").method("Ping", &First::Ping);    // the same again

  EXPECT_EQ(r.byName("Thing"), first);
  EXPECT_EQ(r.byType(typeid(First)), first);
  EXPECT_EQ(first->type, std::type_index(typeid(First)));
  EXPECT_EQ(first->methods.size(), 1u) << "a refused registration adds nothing to the first";
  EXPECT_EQ(r.byType(typeid(Second)), nullptr);
  EXPECT_EQ(r.byName("Other"), nullptr);
  EXPECT_EQ(r.names(), std::vector<std::string>{"Thing"});
  ASSERT_EQ(log.errors.size(), 3u);
  EXPECT_EQ(log.errors[0],
            "component type name 'Thing' is registered twice (by two different types); the first "
            "registration stays");
  EXPECT_EQ(log.errors[1],
            "component type 'Thing' is registered again as 'Other'; the first registration stays");
  EXPECT_EQ(log.errors[2],
            "component type name 'Thing' is registered twice; the first "
            "registration stays");
}

}  // namespace
}  // namespace hw
