# Sanitizer builds of the whole project: AddressSanitizer with UndefinedBehaviorSanitizer, or
# ThreadSanitizer (which cannot be combined with AddressSanitizer).
option(REELOUT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(REELOUT_THREAD_SANITIZER "Build with ThreadSanitizer" OFF)

if(REELOUT_SANITIZE AND REELOUT_THREAD_SANITIZER)
  message(FATAL_ERROR "REELOUT_SANITIZE and REELOUT_THREAD_SANITIZER exclude each other")
endif()
if(REELOUT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
if(REELOUT_THREAD_SANITIZER)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
