# One warning set for every target of the project.
function(glimmer_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
  if(GLIMMER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
