" Vim compiler file
" Compiler: BEATSMITH.EXE, the pattern compiler of .drum files
" :make checks the current file with the compiler's --check (it writes and
" plays nothing) and fills the quickfix list from the compiler's messages:
" "FILE:LINE:COLUMN: error: text" (the column counts bytes from 1, as Vim's
" does), "FILE:LINE: error: text" where it gives no column, and
" "FILE: error: text" for the whole file; warnings alike. Another compiler program:
"   let g:beatsmith_compiler = '/path/to/BEATSMITH.EXE'

if exists("current_compiler")
  finish
endif
let current_compiler = "beatsmith"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

execute 'CompilerSet makeprg=' . escape(shellescape(get(g:, 'beatsmith_compiler', 'beatsmith')), ' \|"')
      \ . '\ --check\ %:S'
CompilerSet errorformat=%f:%l:%c:\ %trror:\ %m,%f:%l:%c:\ %tarning:\ %m,
      \%f:%l:\ %trror:\ %m,%f:%l:\ %tarning:\ %m,
      \%f:\ %trror:\ %m,%f:\ %tarning:\ %m,
      \%-G%.%#
