#pragma once
  #  include <ui/message_box.h>
