# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for sounderplan-cli                      -*- shell-script -*-

_sounderplan_cli() {
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --mounting)
            COMPREPLY=($(compgen -W 'ceiling wall' -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'text json' -- "$cur"))
            return
            ;;
        --plan | --economical-plan)
            # The extension chooses the kind of plan; any other is refused.
            _filedir '@(png|svg|pdf|dxf)'
            return
            ;;
        --report)
            _filedir pdf
            return
            ;;
        --table)
            _filedir '@(csv|xlsx)'
            return
            ;;
        --project)
            _filedir sounderplan
            return
            ;;
        --import-plan | --building-dxf)
            _filedir dxf
            return
            ;;
        --building-plan)
            _filedir png
            return
            ;;
        --save-project)
            _filedir sounderplan
            return
            ;;
        --plan-units)
            COMPREPLY=($(compgen -W 'mm cm m in ft' -- "$cur"))
            return
            ;;
        --layer | --name-layer)
            # A layer of the drawing: nothing to offer without reading it.
            return
            ;;
        --summary)
            # The extension chooses the kind of summary; any other is refused.
            _filedir '@(csv|xlsx)'
            return
            ;;
        --length | --width | --height | --noise | --level0 | --level90 | --margin | --jobs)
            # A field's text, a number of decibels or of threads: nothing to offer.
            return
            ;;
        --help | -h | --version)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--length= --width= --height= --noise= --level0=
            --level90= --mounting= --format= --plan= --plan-dimensions --report= --table= --check
            --economical --margin= --economical-plan= --batch --jobs= --project= --summary=
            --building-dxf= --building-plan= --import-plan= --layer= --name-layer= --plan-units= --save-project=
            --help --version' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _sounderplan_cli sounderplan-cli

# ex: filetype=sh
