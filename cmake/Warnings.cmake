# Every target of the project gets the same strict warnings.
set(REELOUT_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wformat=2 -Wimplicit-fallthrough -Wundef)
if(REELOUT_WERROR)
  list(APPEND REELOUT_WARNINGS -Werror)
endif()

function(reelout_warnings target)
  target_compile_options(${target} PRIVATE ${REELOUT_WARNINGS})
endfunction()
