/*
 * Calls IgnoreBoxCollider at start for each wall named in kScreenEdgeColliders.
 */
#include "traffic/Person.h"

#include "traffic/Vehicle.h"

void Person::Start() {
  for (const char* wall : kScreenEdgeColliders) IgnoreBoxCollider(gameObject(), wall);
}
