#include "shell/state.h"

namespace shell {

int CurrentListCode = 0;
long long CurrentRecordId = 0;
bool CopyRecordMode = false;

long long PlanMenuTypeId = -1;
long long DishListCategoryId = 0;
long long EaterListMenuTypeId = 0;
long long NewRowDishId = 0;

}  // namespace shell
